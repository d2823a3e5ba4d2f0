#pragma once

#include <QStringList>

#include "core/settings/program_settings.h"

class QWidget;

namespace corvane::gui {

// "Program information": the modal information dialog.
void showProgramInformation(QWidget* mainWindow);

// "&About Corvane...": the modal About box.
void showAboutBox(QWidget* mainWindow);

// "Help": opens programFolder + "Corvane.pdf" (or the installed copy) with the
// desktop's PDF viewer; "Unable to open the help file: %s" when it is missing.
void openHelpDocument(QWidget* mainWindow, const ProgramSettings& settings);

// Where the help document is looked for, in order.
QStringList helpDocumentCandidates(const ProgramSettings& settings);

} // namespace corvane::gui
