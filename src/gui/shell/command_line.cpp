/*
 * Turns the argument list into a GuiCommandLine and supplies the usage text. Parsing only records
 * what was asked and stops at the first mistake, so error has to be looked at first: fields set by
 * earlier arguments stay filled in.
 */
#include "gui/shell/command_line.h"

namespace corvane::gui {

GuiCommandLine parseGuiCommandLine(const QStringList& arguments) {
    GuiCommandLine line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--home")) {
            // The size is tested before the index moves on to the value. The next argument is
            // taken as it stands, so "--home --version" names a folder "--version".
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                line.error = QStringLiteral("--home needs a folder");
                return line;
            }
            line.home = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--home="))) {
            // 7 is the length of "--home=", so "--home=/tmp/x" gives "/tmp/x". When the option is
            // repeated, the last one counts.
            line.home = argument.mid(7);
            if (line.home.isEmpty()) {
                line.error = QStringLiteral("--home needs a folder");
                return line;
            }
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
        } else if (argument == QLatin1String("--version")) {
            line.version = true;
        } else {
            line.error = QStringLiteral("unknown argument: %1").arg(argument);
            return line;
        }
    }
    return line;
}

QString guiUsageText() {
    return QStringLiteral(
        "Usage: corvane [--home DIR]\n"
        "  --home DIR   the program folder (settings in DIR/Data/Config.ini, activity\n"
        "               log DIR/LogFile.txt); default $CORVANE_HOME, else the\n"
        "               program's own folder when writable, else\n"
        "               ~/.local/share/corvane\n"
        "  --version    print the version and end\n");
}

} // namespace corvane::gui
