#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace corvane::gui {

// The centred "OK" (default) and "Cancel" buttons of a small dialog, wired to
// accept() and reject().
struct OkCancelRow {
    QHBoxLayout* layout;
    QPushButton* okButton;
    QPushButton* cancelButton;
};
OkCancelRow makeOkCancelRow(QDialog* dialog);

} // namespace corvane::gui
