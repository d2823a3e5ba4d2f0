#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace corvane::gui {

// Opens documents with the desktop's handler, and with the web browser where
// the desktop has none for the document (a desktop without a PDF or CSV
// association usually still has a browser). Every document tries the desktop
// first, so a viewer installed during the run is used at once. A program that
// ends with an error at once (an opener that found no handler, a browser
// launcher that found no browser) counts as a failure.
class DocumentOpener {
  public:
    struct Platform {
        std::function<bool(const QString& path)> openWithDesktop;
        std::function<QString()> findBrowser; // empty when there is none
        std::function<bool(const QString& program, const QString& path)> startProgram;
    };

    DocumentOpener(); // the real desktop
    explicit DocumentOpener(Platform platform);

    bool open(const QString& path);

    // The browser used for the last document the desktop could not open.
    const QString& viewerProgram() const { return viewer_; }

  private:
    Platform platform_;
    QString viewer_;
};

// The desktop's web browser as an executable path: $BROWSER, the default of
// xdg-settings / xdg-mime, then x-www-browser or sensible-browser on PATH.
// Empty when none is found.
QString findWebBrowser();

// Starts program with args and watches it for a moment: true when it is
// still running then or has ended with exit status 0; false when it could not
// start, crashed or ended with an error. A program still running is left to
// run on, after Corvane too.
bool startWatched(const QString& program, const QStringList& args, int watchMs = 1200);

// The desktop's opener ("xdg-open") on this system; empty when there is none.
QString desktopOpener();

// The program of a desktop entry's "Exec=" line of its [Desktop Entry] group,
// without arguments or field codes; empty when there is none.
QString programOfDesktopEntry(const QString& contents);

} // namespace corvane::gui
