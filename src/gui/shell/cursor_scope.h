#pragma once

#include <QApplication>
#include <QCursor>

namespace corvane::gui {

// The override cursor for one scope (a reread, a report run), restored on
// every way out.
class CursorScope {
  public:
    explicit CursorScope(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~CursorScope() { QApplication::restoreOverrideCursor(); }
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;
};

} // namespace corvane::gui
