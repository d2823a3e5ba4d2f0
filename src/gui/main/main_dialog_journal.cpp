// The main window's part in the operator's journal: the "Journal" box beside
// the folders, "New entry…" (Ctrl+N), and the notes and entries the details
// dialog changes. Every change is written to Data/Journal.sqlite3 at once and
// the list read again.

#include <QCheckBox>
#include <QMessageBox>

#include "core/datetime/date_format.h"
#include "core/journal/journal.h"
#include "core/journal/journal_list.h"
#include "core/log/activity_log.h"
#include "gui/dialogs/journal_entry_dialog.h"
#include "gui/main/main_dialog.h"
#include "gui/main/message_details_dialog.h"
#include "gui/shell/ui_services.h"

namespace corvane::gui {

namespace {

// The distinct texts of the last entries, the latest first.
QStringList recentTexts(const std::vector<JournalEntry>& entries,
                        std::string JournalEntry::*field) {
    // The list stays at ten texts or fewer, so the linear contains() for each entry costs little.
    QStringList texts;
    // Reading from the back puts the latest first as long as the vector runs from oldest to
    // latest. The limit counts texts kept, not entries read: with the values A, B, B, A the whole
    // vector is walked and the result is A, B.
    for (auto at = entries.rbegin(); at != entries.rend() && texts.size() < 10; ++at) {
        const QString text = QString::fromStdString((*at).*field);
        if (!text.isEmpty() && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

// Gives "time, direction, method: from → to, subject", then the station number in brackets, the
// note after a dash and the deleted mark, each of these three only where the entry has it.
QString entryLine(const JournalEntry& entry, int32_t timeMode) {
    QString line =
        QString::fromStdString(formatEntryTime(entry.time, timeMode)) + QStringLiteral(", ") +
        QString::fromLatin1(journalDirectionWord(entry.direction).data()) + QStringLiteral(", ") +
        QString::fromStdString(std::string(journalMethodWord(entry.method))) +
        QStringLiteral(": ") + QString::fromStdString(entry.from) + QStringLiteral(" \u2192 ") +
        QString::fromStdString(entry.to) + QStringLiteral(", ") +
        QString::fromStdString(entry.subject);
    if (!entry.stationNumber.empty())
        line +=
            QStringLiteral(" [") + QString::fromStdString(entry.stationNumber) + QLatin1Char(']');
    if (!entry.note.empty())
        line += QStringLiteral(" \u2014 ") + QString::fromStdString(entry.note);
    if (entry.deleted)
        line += QStringLiteral(" (deleted)");
    return line;
}

} // namespace

// Hands ok back, so that a caller can test and leave in one statement; error is read only on
// failure. The text goes to the log through "%s", so a percent sign in it is not taken for a
// format.
bool CMainDialog::journalWritten(bool ok, const std::string& error) {
    if (ok)
        return true;
    logMessage("%s\n", error.c_str());
    UiServices::instance().showMessage(this, QMessageBox::Warning, tr("Journal"),
                                       QString::fromStdString(error));
    return false;
}

// Showing or hiding the entries writes nothing to the journal, so the list is only filled again;
// the handlers that write call reloadMessageList() instead.
void CMainDialog::onJournalCheckBox(bool checked) {
    settings_.showJournal = checked;
    fillMessageList();
}

void CMainDialog::onNewJournalEntry() {
    if (settings_.programFolder.empty())
        return;
    Journal journal(Journal::pathIn(settings_.programFolder));
    // This opening serves only to read the texts the dialog suggests. open(true) waits until the
    // dialog is accepted, so a cancelled entry never reaches the writing steps.
    journal.open(false);
    const std::vector<JournalEntry> entries = journal.entries();
    CJournalEntryDialog dialog(JournalEntry{}, true, settings_.timeMode,
                               recentTexts(entries, &JournalEntry::from),
                               recentTexts(entries, &JournalEntry::to), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    journal.open(true);
    if (!journalWritten(journal.writable(), journal.problem()))
        return;
    // add() gives the new entry's id, or nothing when it failed; *id may be read only after the
    // check below.
    const auto id = journal.add(dialog.entry());
    if (!journalWritten(id.has_value(), journal.error()))
        return;
    logMessage("Journal entry %lld added\n", static_cast<long long>(*id));
    reloadMessageList();
}

// openMessage() calls this before it builds the details dialog. Without a program folder or a
// journal the list is empty, which is no error and shows no message.
QStringList CMainDialog::journalHistory(const MessageDetails& details) const {
    QStringList lines;
    if (settings_.programFolder.empty())
        return lines;
    Journal journal(Journal::pathIn(settings_.programFolder));
    if (journal.open(false) == JournalState::Missing)
        return lines;
    // An entry's history is found by its journal id. A message's notes are found by message id
    // together with the kind of store, so both must match what setNote() was given.
    if (details.journalEntry) {
        for (const JournalEntry& earlier : journal.history(details.journalId))
            lines.append(entryLine(earlier, settings_.timeMode));
    } else {
        for (const MessageNote& note :
             journal.noteHistory(details.messageId.toStdString(), journalStoreKind(storeKind_)))
            lines.append(QString::fromStdString(formatEntryTime(note.changed, settings_.timeMode)) +
                         QStringLiteral(": ") + QString::fromStdString(note.note));
    }
    return lines;
}

void CMainDialog::applyDetailsOutcome(int outcome, const MessageDetails& details,
                                      const QString& note) {
    // Nothing is opened for writing when the dialog was rejected or there is no folder to hold the
    // journal.
    if (outcome == QDialog::Rejected || settings_.programFolder.empty())
        return;
    Journal journal(Journal::pathIn(settings_.programFolder));
    journal.open(true);
    if (!journalWritten(journal.writable(), journal.problem()))
        return;
    if (!details.journalEntry) {
        // A message from the store can only have its note saved; the other outcomes end here. A
        // note equal to the one the dialog started with is not written, so it adds nothing to the
        // note history.
        if (outcome != CMessageDetailsDialog::SaveNote || note == details.note)
            return;
        if (!journalWritten(journal.setNote(details.messageId.toStdString(),
                                            journalStoreKind(storeKind_), note.toStdString()),
                            journal.error()))
            return;
        logMessage("Journal note on %s written\n", details.messageId.toStdString().c_str());
        reloadMessageList();
        return;
    }
    // The entry is read afresh, since it may have changed or gone while the dialog was open. The
    // edit below then replaces the note and keeps the other fields as the journal has them now.
    std::optional<JournalEntry> entry = journal.entry(details.journalId);
    if (!entry) {
        sayMessageGone();
        return;
    }
    bool ok = true;
    if (outcome == CMessageDetailsDialog::DeleteEntry) {
        ok = journal.remove(entry->id);
    } else if (outcome == CMessageDetailsDialog::SaveNote) {
        // Compared with the note just read, not with the copy in details.
        if (note.toStdString() == entry->note)
            return;
        entry->note = note.toStdString();
        ok = journal.edit(*entry);
    } else if (outcome == CMessageDetailsDialog::EditEntry) {
        // The note typed in the details dialog goes into the entry first, so the entry dialog
        // starts with it. Cancelling that second dialog writes neither the note nor the other
        // fields.
        entry->note = note.toStdString();
        const std::vector<JournalEntry> entries = journal.entries();
        CJournalEntryDialog dialog(*entry, false, settings_.timeMode,
                                   recentTexts(entries, &JournalEntry::from),
                                   recentTexts(entries, &JournalEntry::to), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        ok = journal.edit(dialog.entry());
    }
    if (!journalWritten(ok, journal.error()))
        return;
    // Deleting, saving a note and editing share this line; entry is a local copy, so its id can
    // still be read after remove().
    logMessage("Journal entry %lld changed\n", static_cast<long long>(entry->id));
    reloadMessageList();
}

} // namespace corvane::gui
