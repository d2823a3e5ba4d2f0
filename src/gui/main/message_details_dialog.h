#pragma once

#include <QDialog>

#include "gui/main/message_list_model.h"

class QPlainTextEdit;

namespace corvane::gui {

// One message of the list, whole and read only: folder, time in local time
// and in UTC, sender, every recipient, subject, message id and, for Pat, the
// message's file; with what the journal holds of it, the note editable.
class CMessageDetailsDialog : public QDialog {
    Q_OBJECT
  public:
    // What the dialog ended with besides Close (QDialog::Rejected).
    enum Outcome { SaveNote = 2, EditEntry = 3, DeleteEntry = 4 };

    // noteWritable: the journal can take a note (else the note is shown only).
    explicit CMessageDetailsDialog(const MessageDetails& details, QWidget* parent = nullptr,
                                   bool noteWritable = false);

    // The note as the user left it.
    QString note() const;

  private:
    QPlainTextEdit* noteEdit_ = nullptr;
};

} // namespace corvane::gui
