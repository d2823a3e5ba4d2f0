#pragma once

#include <QString>
#include <QStringList>

namespace corvane::gui {

// What the command line of `corvane` asks for: `--home DIR` (or
// `--home=DIR`) chooses the program folder, as for corvane-cli; `--help`
// and `--version` print and end. Qt's own options are taken out before.
struct GuiCommandLine {
    QString home;      // empty: the usual choice of program folder
    bool help = false; // print usageText() and end
    bool version = false;
    QString error; // a mistake on the command line, for standard error
};

GuiCommandLine parseGuiCommandLine(const QStringList& arguments); // arguments[0] is the program

QString guiUsageText();

} // namespace corvane::gui
