#pragma once

namespace corvane::gui {

// The run told to end from outside (SIGTERM, SIGHUP, SIGINT) rather than by
// the user: every event loop is left at once, and a command whose work ends
// afterwards ends quietly, opening neither a message box nor a document.
void requestQuit();
bool quitRequested();

} // namespace corvane::gui
