#include "gui/shell/ui_services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include "gui/shell/document_opener.h"
#include "gui/shell/save_file_filters.h"

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct UiServicesText {
    Q_DECLARE_TR_FUNCTIONS(UiServicesText)
};

UiServices* installedServices = nullptr;

// One opener for the whole run, so that a browser found once stays in use.
DocumentOpener& documentOpener() {
    static DocumentOpener opener;
    return opener;
}

// A box with no window of ours under it (asked before the main window, or
// about another Corvane's window) must not open behind other windows.
void comeToFront(QMessageBox& box) {
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
}

} // namespace

QMessageBox::StandardButton UiServices::showMessage(QWidget* parent, QMessageBox::Icon icon,
                                                    const QString& caption, const QString& text,
                                                    const QString& details) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    if (parent == nullptr)
        comeToFront(box);
    if (!details.isEmpty())
        box.setInformativeText(details);
    box.exec();
    return box.standardButton(box.clickedButton());
}

QMessageBox::StandardButton UiServices::askQuestion(QWidget* parent, QMessageBox::Icon icon,
                                                    const QString& caption, const QString& text,
                                                    const QList<MessageChoice>& choices,
                                                    QMessageBox::StandardButton defaultButton,
                                                    const QString& details) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    if (parent == nullptr)
        comeToFront(box);
    for (const MessageChoice& choice : choices) {
        QPushButton* button = box.addButton(choice.button);
        if (button != nullptr && !choice.text.isEmpty())
            button->setText(choice.text);
    }
    if (!details.isEmpty())
        box.setInformativeText(details);
    box.setDefaultButton(defaultButton);
    if (!choices.isEmpty())
        box.setEscapeButton(box.button(choices.last().button));
    box.exec();
    return box.standardButton(box.clickedButton());
}

std::optional<QString> UiServices::chooseSaveFile(QWidget* owner, const QString& title,
                                                  const QList<QPair<QString, QString>>& filters,
                                                  const QString& initialPath) {
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList names = nameFilterTexts(filters);
    dialog.setNameFilters(names);
    if (!initialPath.isEmpty()) {
        const QFileInfo initial(initialPath);
        dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    // The first filter is the chosen one until the user picks another.
    auto suffixOfFilter = [&](const QString& selected) {
        const qsizetype index = names.indexOf(selected);
        return index >= 0 && index < filters.size() ? defaultSuffixOf(filters[index].second)
                                                    : QString();
    };
    dialog.setDefaultSuffix(suffixOfFilter(names.first()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& selected) {
        dialog.setDefaultSuffix(suffixOfFilter(selected));
    });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    // A native dialog may ignore the default suffix; add it here as well.
    return withDefaultSuffix(chosen.first(), suffixOfFilter(dialog.selectedNameFilter()));
}

std::optional<QString> UiServices::chooseFolder(QWidget* owner, const QString& title) {
    const QString folder = QFileDialog::getExistingDirectory(
        owner, title.isEmpty() ? UiServicesText::tr("Select a directory") : title);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool UiServices::openDocument(const QString& path) {
    // Handlers and browsers resolve a relative path against their own folder.
    return documentOpener().open(QFileInfo(path).absoluteFilePath());
}

bool UiServices::openWebPage(const QUrl& address) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop services count a started xdg-open as success, whatever it found.
    const QString text = address.toString(QUrl::FullyEncoded);
    return startWatched(desktopOpener(), {text}) || startWatched(findWebBrowser(), {text});
#else
    return QDesktopServices::openUrl(address);
#endif
}

bool UiServices::openFolder(const QString& folder) {
    const QString path = QFileInfo(folder).absoluteFilePath();
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return startWatched(desktopOpener(), {path});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

bool UiServices::canOpenFolders() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop services hand folders to xdg-open; without it nothing opens.
    return !desktopOpener().isEmpty();
#else
    return true;
#endif
}

UiServices& UiServices::instance() {
    static UiServices desktop;
    return installedServices != nullptr ? *installedServices : desktop;
}

void UiServices::setInstance(UiServices* services) {
    installedServices = services;
}

} // namespace corvane::gui
