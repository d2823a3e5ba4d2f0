#pragma once

#include <functional>

#include <QString>

namespace corvane::gui {

// Opens documents with the desktop's handler; when the handler fails once, the
// web browser is found and then used for every later document of the run (a
// desktop without a PDF or CSV association usually still has a browser).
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

    // The browser in use since the first failed association; empty before.
    const QString& viewerProgram() const { return viewer_; }

  private:
    Platform platform_;
    QString viewer_;
};

// The desktop's web browser as an executable path: $BROWSER, the default of
// xdg-settings / xdg-mime, then x-www-browser or sensible-browser on PATH.
// Empty when none is found.
QString findWebBrowser();

// The program of a desktop entry's "Exec=" line of its [Desktop Entry] group,
// without arguments or field codes; empty when there is none.
QString programOfDesktopEntry(const QString& contents);

} // namespace corvane::gui
