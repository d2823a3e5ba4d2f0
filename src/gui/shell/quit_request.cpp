#include "gui/shell/quit_request.h"

#include <QCoreApplication>

namespace corvane::gui {

namespace {

// Only the GUI thread sets and reads it.
bool requested = false;

} // namespace

void requestQuit() {
    requested = true;
    QCoreApplication::exit(0);
}

bool quitRequested() {
    return requested;
}

} // namespace corvane::gui
