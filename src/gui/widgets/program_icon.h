#pragma once

#include <QIcon>

namespace corvane::gui {

// The program's own icon in every size it is drawn in.
QIcon programIcon();

} // namespace corvane::gui
