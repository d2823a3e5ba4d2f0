// corvane-screenshots: renders every window of the desktop program on a
// message store and saves each as a PNG, for the user guide and the README.
//
//   corvane-screenshots --store DIR --out DIR [--only NAME]...
//       Opens each window on the store DIR (call sign N0CALL) in a temporary
//       program folder and saves NAME.png into the output folder. Run it with
//       QT_QPA_PLATFORM=offscreen to need no display.
//   corvane-screenshots --grab-screen FILE
//       Saves what the X server shows (under xvfb-run: the windows of a real
//       corvane started beside it), cut to the part that is not background.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>

#include "core/datetime/date_serial.h"
#include "core/log/activity_log.h"
#include "core/settings/program_settings.h"
#include "core/settings/settings_file.h"
#include "gui/dialogs/call_sign_dialog.h"
#include "gui/dialogs/install_folder_dialog.h"
#include "gui/dialogs/select_date_dialog.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/info/about_dialog.h"
#include "gui/info/program_info_dialog.h"
#include "gui/main/main_dialog.h"
#include "gui/reports/csv_file_dialog.h"
#include "gui/reports/ics309_dialog.h"
#include "gui/reports/pdf_progress_dialog.h"
#include "gui/shell/ui_services.h"
#include "gui/widgets/program_icon.h"

namespace {

using namespace corvane;
using namespace corvane::gui;

// Nothing a window asks of the desktop may block or leave the process: every
// message box is answered at once and reported, every chooser is cancelled.
class QuietUiServices : public UiServices {
  public:
    QMessageBox::StandardButton showMessage(QWidget*, QMessageBox::Icon, const QString& caption,
                                            const QString& text, const QString&) override {
        std::fprintf(stderr, "corvane-screenshots: message box \"%s\": %s\n", qPrintable(caption),
                     qPrintable(text));
        return QMessageBox::Ok;
    }
    std::optional<QString> chooseSaveFile(QWidget*, const QString&,
                                          const QList<QPair<QString, QString>>&,
                                          const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(QWidget*, const QString&) override { return std::nullopt; }
    bool openDocument(const QString&) override { return false; }
    bool openWebPage(const QUrl&) override { return false; }
};

// The folder an installed program keeps its files in, as the pictures show it
// (the real temporary folder would only distract).
const std::string kShownProgramFolder = "/home/pat/.local/share/corvane/";

// The settings of an operator who has set Corvane up for the county exercise
// of 3 and 4 October 2026 in the sample store.
ProgramSettings exerciseSettings(const std::string& programFolder, const std::string& store) {
    ProgramSettings settings;
    settings.programFolder = programFolder;
    settings.configPath = programFolder + "Data/Config.ini";
    settings.callSign = "N0CALL";
    settings.installFolder = store;
    settings.installFolderHistory = store + "\n";
    settings.folderMask = 15;
    settings.timeMode = 2;
    // Widened as an operator would, so that whole times and addresses show.
    settings.columnWidths = {40, 95, 135, 150, 250};
    settings.noStartLimit = false;
    settings.startLimit = serialFromDateTime(2026, 10, 3, 8, 0, 0);
    settings.noEndLimit = false;
    settings.endLimit = serialFromDateTime(2026, 10, 4, 20, 0, 0);
    settings.csvPath = kShownProgramFolder + "Data/MessageLog.csv";
    settings.icsTaskNumber = "2026-10";
    settings.icsOperationalPeriod = "1 (0800-2000)";
    settings.icsTaskName = "County ARES Winlink exercise";
    settings.icsOperatorName = "Pat Example";
    settings.icsStationId = "N0CALL";
    return settings;
}

void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool savePicture(QWidget& window, const QString& file) {
    window.show();
    settle();
    QPixmap picture = window.grab();
    window.close();
    settle();
    if (picture.isNull() || !picture.save(file, "PNG")) {
        std::fprintf(stderr, "corvane-screenshots: cannot save %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// Cuts a screen picture to the windows on it: the smallest rectangle holding
// every pixel that differs from the top-left corner (the background).
QImage cropToWindows(const QImage& screen) {
    QImage image = screen.convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(0, 0);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    return image.copy(left, top, right - left + 1, bottom - top + 1);
}

int grabScreen(const QString& file) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "corvane-screenshots: no screen to grab\n");
        return 1;
    }
    QImage windows = cropToWindows(screen->grabWindow(0).toImage());
    if (windows.isNull()) {
        std::fprintf(stderr, "corvane-screenshots: the screen shows no window\n");
        return 1;
    }
    if (!windows.save(file, "PNG")) {
        std::fprintf(stderr, "corvane-screenshots: cannot save %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    return 0;
}

struct Picture {
    const char* name;
    std::function<bool(const QString& file)> take;
};

int usage() {
    std::fputs("Usage: corvane-screenshots --store DIR --out DIR [--only NAME]...\n"
               "       corvane-screenshots --grab-screen FILE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());

    QString store, outDir, grabFile;
    QStringList only;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (i + 1 >= args.size())
            return usage();
        if (arg == QLatin1String("--store"))
            store = args[++i];
        else if (arg == QLatin1String("--out"))
            outDir = args[++i];
        else if (arg == QLatin1String("--only"))
            only << args[++i];
        else if (arg == QLatin1String("--grab-screen"))
            grabFile = args[++i];
        else
            return usage();
    }
    if (!grabFile.isEmpty())
        return grabScreen(grabFile);
    if (store.isEmpty() || outDir.isEmpty())
        return usage();
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "corvane-screenshots: cannot create %s\n", qPrintable(outDir));
        return 1;
    }

    QuietUiServices quiet;
    UiServices::setInstance(&quiet);

    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "corvane-screenshots: no temporary folder\n");
        return 1;
    }
    const std::string programFolder = QDir(home.path()).absolutePath().toStdString() + "/";
    const std::string storeFolder = QDir(store).absolutePath().toStdString();

    // The main window loads the settings file itself, as at a real start.
    ProgramSettings settings = exerciseSettings(programFolder, storeFolder);
    std::string error;
    QDir().mkpath(QString::fromStdString(settings.dataFolder()));
    if (!saveSettings(settings, &error)) {
        std::fprintf(stderr, "corvane-screenshots: cannot write the settings: %s\n", error.c_str());
        return 1;
    }

    const std::vector<Picture> pictures = {
        {"main-window",
         [&](const QString& file) {
             CMainDialog window(settings);
             if (!window.initialise()) {
                 std::fprintf(stderr, "corvane-screenshots: the main window did not start\n");
                 return false;
             }
             return savePicture(window, file);
         }},
        {"main-window-search",
         [&](const QString& file) {
             // A search typed and the list sorted newest first by the Time heading.
             CMainDialog window(settings);
             if (!window.initialise())
                 return false;
             window.findChild<QLineEdit*>(QStringLiteral("searchEdit"))
                 ->setText(QStringLiteral("shelter"));
             QHeaderView* header = window.listView()->horizontalHeader();
             Q_EMIT header->sectionClicked(1);
             Q_EMIT header->sectionClicked(1);
             return savePicture(window, file);
         }},
        {"install-folder",
         [&](const QString& file) {
             ProgramSettings firstRun;
             firstRun.programFolder = programFolder;
             firstRun.installFolder = "/home/pat/.wine/drive_c/RMS Express";
             CInstallFolderDialog dialog(firstRun);
             return savePicture(dialog, file);
         }},
        {"call-sign",
         [&](const QString& file) {
             std::string callSign;
             CCallSignDialog dialog(callSign);
             return savePicture(dialog, file);
         }},
        {"select-date",
         [&](const QString& file) {
             DateSerial value = serialFromDateTime(2026, 10, 3, 8, 0, 0);
             CSelectDateDialog dialog(QStringLiteral("Select starting date and time"), value);
             return savePicture(dialog, file);
         }},
        {"settings",
         [&](const QString& file) {
             // The folders a Wine user would have, not the build tree's.
             ProgramSettings shown = settings;
             shown.installFolder = "/home/pat/.wine/drive_c/RMS Express";
             shown.installFolderHistory =
                 shown.installFolder + "\n" + "/media/pat/USB/RMS Express\n";
             CSettingsDialog dialog(shown);
             return savePicture(dialog, file);
         }},
        {"csv-file",
         [&](const QString& file) {
             CCsvFileDialog dialog(settings);
             return savePicture(dialog, file);
         }},
        {"ics309",
         [&](const QString& file) {
             ProgramSettings shown = settings;
             shown.programFolder = kShownProgramFolder;
             CIcs309Dialog dialog(shown);
             return savePicture(dialog, file);
         }},
        {"pdf-progress",
         [&](const QString& file) {
             CPdfProgressDialog dialog;
             return savePicture(dialog, file);
         }},
        {"program-information",
         [&](const QString& file) {
             CProgramInfoDialog dialog;
             return savePicture(dialog, file);
         }},
        {"about",
         [&](const QString& file) {
             CAboutDialog dialog;
             return savePicture(dialog, file);
         }},
    };

    int failures = 0;
    for (const Picture& picture : pictures) {
        const QString name = QString::fromLatin1(picture.name);
        if (!only.isEmpty() && !only.contains(name))
            continue;
        if (!picture.take(QDir(outDir).filePath(name + QStringLiteral(".png"))))
            ++failures;
    }
    closeActivityLog();
    UiServices::setInstance(nullptr);
    return failures == 0 ? 0 : 1;
}
