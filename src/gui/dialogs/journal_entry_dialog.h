#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>
#include <QStringList>

#include "core/journal/journal_entry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace corvane::gui {

// "New entry…" and "Edit entry…" of the journal: traffic logged by hand
// (a voice or phone contact, a radiogram, a word in person), every field
// reached from the keyboard. The time is entered and shown in the zone the
// list shows (timeMode) and kept in UTC; a new entry starts at now. From and
// To offer the texts of the last entries.
class CJournalEntryDialog : public QDialog {
    Q_OBJECT
  public:
    CJournalEntryDialog(const JournalEntry& entry, bool isNew, int32_t timeMode,
                        const QStringList& recentFrom, const QStringList& recentTo,
                        QWidget* parent = nullptr);

    // The entry as entered (after OK).
    const JournalEntry& entry() const { return entry_; }

    void accept() override;

  private:
    JournalEntry entry_;
    int32_t timeMode_;
    QLineEdit* timeEdit_;
    QComboBox* directionCombo_;
    QComboBox* methodCombo_;
    QComboBox* fromCombo_;
    QComboBox* toCombo_;
    QLineEdit* subjectEdit_;
    QLineEdit* numberEdit_;
    QPlainTextEdit* noteEdit_;
    QLabel* problemLabel_;
};

} // namespace corvane::gui
