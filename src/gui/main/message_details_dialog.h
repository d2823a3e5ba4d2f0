#pragma once

#include <QDialog>

#include "gui/main/message_list_model.h"

namespace corvane::gui {

// One message of the list, whole and read only: folder, time in local time
// and in UTC, sender, every recipient, subject, message id and, for Pat, the
// message's file.
class CMessageDetailsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CMessageDetailsDialog(const MessageDetails& details, QWidget* parent = nullptr);
};

} // namespace corvane::gui
