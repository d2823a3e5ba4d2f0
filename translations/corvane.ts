<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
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
</context>
<context>
    <name>corvane::gui::CMainDialog</name>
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
        <source>&amp;Inbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;ad Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Outbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;ent Items</source>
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
        <source>&amp;Call sign of station:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Callsign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Search:</source>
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
        <source>Set start date</source>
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
        <source>Set end date</source>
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
</context>
</TS>
