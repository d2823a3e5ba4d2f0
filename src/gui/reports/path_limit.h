#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace corvane::gui {

// Paths are kept in the settings up to a limit in bytes (kPathCapacity - 1
// of UTF-8). A longer path would be cut and name another file, so it is
// refused at OK instead; the edit shows the limit beforehand.

// Shows the limit on edit, as a tool tip.
void showPathLimit(QLineEdit* edit);

// When text does not fit: says so in a box owned by dialog, puts the focus
// on edit and returns true (the dialog stays open). false when it fits.
bool refuseLongPath(QWidget* dialog, QLineEdit* edit, const QString& text);

} // namespace corvane::gui
