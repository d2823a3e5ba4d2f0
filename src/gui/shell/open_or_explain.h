#pragma once

#include <QString>

class QWidget;

namespace corvane::gui {

// Opens a document with the desktop's program for it. When no program can
// open it, shows failureText (which names the file and what to do) under
// caption, with an "Open folder" button where the desktop can show folders.
// Returns whether the document was opened.
bool openDocumentOrExplain(QWidget* parent, const QString& path, const QString& caption,
                           const QString& failureText);

} // namespace corvane::gui
