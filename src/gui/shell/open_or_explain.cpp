/*
 * Asks the desktop to open a document and turns a failure into a dialog, all through the current
 * UiServices instance. A failure is logged, then shown as a plain message or, where folders can be
 * shown, as a question with a button for the containing folder. The result speaks only of the
 * document: showing the folder still returns false.
 */
#include "gui/shell/open_or_explain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include "core/log/activity_log.h"
#include "gui/shell/cursor_scope.h"
#include "gui/shell/ui_services.h"

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct OpenOrExplainText {
    Q_DECLARE_TR_FUNCTIONS(OpenOrExplainText)
};

} // namespace

bool openDocumentOrExplain(QWidget* parent, const QString& path, const QString& caption,
                           const QString& failureText) {
    UiServices& ui = UiServices::instance();
    bool opened = false;
    {
        // The block ends this scope before a message box can appear, so the wait cursor covers
        // only the opening.
        CursorScope wait(Qt::WaitCursor);
        opened = ui.openDocument(path);
    }
    if (opened)
        return true;
    logMessage("No program of the desktop opened %s.\n", path.toLocal8Bit().constData());

    if (!ui.canOpenFolders()) {
        ui.showMessage(parent, QMessageBox::Warning, caption, failureText);
        return false;
    }
    // Ok is both the default and the last choice, so Enter and Escape alike decline the folder.
    const QMessageBox::StandardButton answer = ui.askQuestion(
        parent, QMessageBox::Warning, caption, failureText,
        {{QMessageBox::Open, OpenOrExplainText::tr("Open folder")}, {QMessageBox::Ok, QString()}},
        QMessageBox::Ok);
    if (answer != QMessageBox::Open)
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!ui.openFolder(folder))
        ui.showMessage(
            parent, QMessageBox::Warning, caption,
            OpenOrExplainText::tr("Unable to open the folder %1. Open it in your file manager.")
                .arg(folder));
    return false;
}

} // namespace corvane::gui
