<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>InfoCommandsText</name>
    <message>
        <source>Open failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program was found to open the help file %1. Install a PDF viewer, or open the file from its folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open the help file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The help document comes with Corvane: install the program again to get it back.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InstanceLockText</name>
    <message>
        <source>Another Corvane (process %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another Corvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvane is already running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is running on the program folder %2. Two at once write over each other&apos;s activity log and settings.

Quit this one and use the window already open, or go on anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListStatusText</name>
    <message>
        <source>Inbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drafts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>local time, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>all folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>all dates, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>until %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 – %2 %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 new (bold)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>search “%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>updated %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No messages in %1 for %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
No message store at:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Check the call sign and the folder in “Program settings”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The message store of %1 in %2 holds no messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No message matches the folders, dates and search text chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No message matches the folders and dates chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 service message left out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%L1 service messages left out</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OkCancelRowText</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenOrExplainText</name>
    <message>
        <source>Open folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open the folder %1. Open it in your file manager.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PathLimitText</name>
    <message>
        <source>At most %1 bytes (letters outside ASCII take two or more).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path is %1 bytes long; at most %2 bytes fit. Choose a shorter path.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportCommandsText</name>
    <message>
        <source>1 message as listed at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 messages as listed at %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; %1 arrived since</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No message matches the folders and dates chosen. Write an empty report?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No message matches the folders, dates and search text chosen. Write an empty report?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report was written to %1, but no program was found to open it. Install %2, or open the file from its folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File creation error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No report was written: the message store could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
Choose a folder you can write to, or close the program that holds the file open, and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a spreadsheet program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrote %1 entries to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create PDF file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created %1, but some characters could not be shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a PDF viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successfully created %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Made with the %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error creating html file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF creation error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report incomplete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not every message could be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveFileFiltersText</name>
    <message>
        <source>All files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchNoteText</name>
    <message>
        <source>The list is searched for “%1”: only the %2 %3 found go into the report.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>messages</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsSavingText</name>
    <message>
        <source>Settings not saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save the settings: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StoreWarningText</name>
    <message>
        <source>Looked for:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This folder holds no station&apos;s message store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stations with a message store in this folder: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go back and correct the folder or the call sign?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No message store found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UiServicesText</name>
    <message>
        <source>Select a directory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CAboutDialog</name>
    <message>
        <source>About Corvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvane Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright (C) the Corvane developers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CCallSignDialog</name>
    <message>
        <source>Enter your station call sign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Station call sign:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CCsvFileDialog</name>
    <message>
        <source>Create CSV message log file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV (*.CSV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every text as the window shows it, in UTF-8: for LibreOffice and scripts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTF-8 with a byte-order mark: for Excel, which then shows every name and subject right.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each text as the mail store holds it, as earlier versions wrote it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For the spreadsheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTF-8 for Excel (with BOM)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Semicolon (Excel with comma decimals)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the column up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the column down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Encoding:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delimiter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Columns:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;reate file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open the CSV file after creating it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do&amp;wn</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CIcs309Dialog</name>
    <message>
        <source>ICS-309 control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF file that will be generated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>US Letter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information for ICS-309 header  (these fields may be left blank)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Classic (task #, station I.D.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numbered ICS 309 (boxes 1 to 8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Box 3 of the numbered form: the net&apos;s name for net control, or your position or tactical call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Box 6 of the numbered form; left blank, it shows the radio operator name and the station call sign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF file for ICS-309</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF (*.PDF)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Generate ICS-309</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open the PDF file after creating it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paper size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Task #:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operational per&amp;iod #:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task na&amp;me:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Radio operator name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Station ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Form:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Radio &amp;net name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pr&amp;epared by:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Clear all fields</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CInstallFolderDialog</name>
    <message>
        <source>RMS Express folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder where RMS Express is installed (or Pat mailbox folder)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specify the folder where RMS Express is installed, or Pat&apos;s mailbox folder.  You can change this later by clicking the &quot;Program Settings&quot; button.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RMS Express installation folder or Pat mailbox folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Call sign of station:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CJournalEntryDialog</name>
    <message>
        <source>New journal entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit journal entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YYYY-MM-DD HH:MM in the zone the list shows; end with Z for UTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In (received)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out (sent)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T&amp;ime:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Direction:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Method:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;To:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Subject:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Station &amp;number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N&amp;ote:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The time must be a date and time such as 2026-07-04 15:00.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Say what the traffic was in the subject.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CMainDialog</name>
    <message>
        <source>Message gone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The message is no longer in the list: the message store changed meanwhile. Nothing was done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Mark all as seen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select starting date and time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select ending date and time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;ad Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sa&amp;ved items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Drafts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dele&amp;ted items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other &amp;folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text in any column (Ctrl+F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Refresh message list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logs to include</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date-time range for log entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Li&amp;mit start date/time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start date/time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Limit end date/time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End date/time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate message log reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate ICS-&amp;309 report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ge&amp;nerate CSV file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program settings and information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Program settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pro&amp;gram information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Corvane...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy c&amp;ell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sort by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;List order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In&amp;box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O&amp;utbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent &amp;Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call sign &amp;of station:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set &amp;Callsign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quick search:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Set start date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set &amp;end date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave out &amp;Winlink service messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Journal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Journal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New journal entry…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CMessageDetailsDialog</name>
    <message>
        <source>Message details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Local time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;UTC:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fro&amp;m:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;To (%1):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Subject:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message &amp;ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fil&amp;e:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>St&amp;ation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Met&amp;hod:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Station &amp;number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N&amp;ote:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ea&amp;rlier versions:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sa&amp;ve note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit entr&amp;y...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete entry</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CPdfProgressDialog</name>
    <message>
        <source>Creating pdf file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This could take several minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With the %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CProgramInfoDialog</name>
    <message>
        <source>Corvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvane, written by the Corvane developers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This program is free to distribute and use within the Winlink community</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact: the Corvane developers, corvane@example.org</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This program generates PDF with its own writer (Automatic) or, when chosen, the wkhtmltopdf GNU program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvane version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Site with latest version of program</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CSelectDateDialog</name>
    <message>
        <source>Select time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CSettingsDialog</name>
    <message>
        <source>Corvane settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder where RMS Express is installed (or Pat mailbox folder)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How to handle message entries with multiple recipients</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date-time format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF maker for the ICS-309 report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic (the built-in writer)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Built-in writer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wkhtmltopdf converter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RMS Express installation folder or Pat mailbox folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Messages per page must be a whole number from 1 to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Show combined recipient list for the message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Create separate message entries for each recipient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set &amp;default page parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page &amp;width (pixels):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colum&amp;n width (pixels):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Messages per page:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Local time (24 hr)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;UTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Station message numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numb&amp;er every message and journal entry (shown in the ICS-309)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Prefix:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::CallSignChoices</name>
    <message>
        <source>Stations with a message store in this folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::gui::MessageListModel</name>
    <message>
        <source>Local time, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTC (shown with Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Journal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
