// Program information, the About box and the help document.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "gui/info/about_dialog.h"
#include "gui/info/info_commands.h"
#include "gui/info/program_info_dialog.h"
#include "gui_test_support.h"
#include "version.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Each test builds a dialog or calls one of the gui commands, then compares window titles, label
// texts and results with what a user should see. Where a FakeUiServices is created, the test
// queues its answers before the click or command that uses them, and afterwards reads its lists of
// opened pages, documents, folders and messages. The help tests add a TempProgramFolder whose
// settings decide where the document is looked for. No state passes from one test to the next.
QStringList labelTexts(const QWidget* dialog) {
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

class InfoTest : public QObject {
    Q_OBJECT

  private slots:
    void programInformationShowsTheVersionAndOpensTheSite() {
        FakeUiServices ui;
        gui::CProgramInfoDialog dialog(nullptr,
                                       QStringLiteral("https://corvane.example.net/latest"));
        dialog.show();
        // The focus check below needs an active window: QApplication::focusWidget() is null while
        // none of the program's windows has the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Corvane"));
        // The expected text is built from kVersionText, so a new version number needs no change
        // here.
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("versionLabel"))->text(),
                 QStringLiteral("Corvane version %1").arg(QLatin1String(kVersionText)));
        // The two literals join into one string, and contains() on a string list matches a whole
        // label, not a part of one.
        QVERIFY(labelTexts(&dialog).contains(
            QStringLiteral("This program generates PDF with its own writer (Automatic) or, when "
                           "chosen, the wkhtmltopdf GNU program")));
        auto* close = dialog.findChild<QPushButton*>(QStringLiteral("closeButton"));
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QCOMPARE(mnemonicProblems(&dialog), QStringList());
        QVERIFY(close->isDefault());
        QCOMPARE(QApplication::focusWidget(), close);

        // With this answer opening the page fails. The address must still be recorded, no message
        // may appear and the dialog has to stay open.
        ui.openWebPageAnswers.enqueue(false); // not reported
        auto* site = dialog.findChild<QPushButton*>(QStringLiteral("latestVersionButton"));
        QCOMPARE(shownText(site->text()), QStringLiteral("Site with latest version of program"));
        QTest::mouseClick(site, Qt::LeftButton);
        QCOMPARE(ui.openedWebPages,
                 QList<QUrl>{QUrl(QStringLiteral("https://corvane.example.net/latest"))});
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(dialog.isVisible());

        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    void noSiteAddressHidesTheButton() {
        gui::CProgramInfoDialog dialog(nullptr, QString());
        // isVisible() is false for every child of a window not yet shown, so without show() the
        // check on the button would pass whatever the dialog did.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(
            !dialog.findChild<QPushButton*>(QStringLiteral("latestVersionButton"))->isVisible());
        // The build's own address: the button shows exactly when one was configured.
        gui::CProgramInfoDialog configured;
        configured.show();
        QCOMPARE(
            configured.findChild<QPushButton*>(QStringLiteral("latestVersionButton"))->isVisible(),
            !gui::latestVersionAddress().isEmpty());
    }

    void aboutBoxShowsTheRealVersionAndTheIcon() {
        gui::CAboutDialog dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About Corvane"));
        // "Version" has a capital here, unlike in the program information, and QCOMPARE is case
        // sensitive.
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("versionLabel"))->text(),
                 QStringLiteral("Corvane Version %1").arg(QLatin1String(kVersionText)));
        const QLabel* icon = dialog.findChild<QLabel*>(QStringLiteral("iconLabel"));
        QVERIFY(!icon->pixmap().isNull());
        QCOMPARE(icon->pixmap().size(), QSize(32, 32));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")),
                          Qt::LeftButton);
        // Accepted tells the OK button from a plain close, which would leave Rejected.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    void commandsRunTheDialogsModally() {
        QStringList captions;
        // The command returns only once its dialog has closed, so the handler that closes it must
        // be in place beforehand. It is set again for the second command.
        whenModalShows([&](QWidget* modal) {
            captions << modal->windowTitle();
            modal->close();
        });
        gui::showProgramInformation(nullptr);
        whenModalShows([&](QWidget* modal) {
            captions << modal->windowTitle();
            modal->close();
        });
        gui::showAboutBox(nullptr);
        // The extra parentheses keep the comma inside the braces from being taken for a further
        // macro argument.
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("Corvane"), QStringLiteral("About Corvane")}));
    }

    void helpLooksInTheProgramFolderFirst() {
        TempProgramFolder folder;
        const ProgramSettings settings = folder.settings();
        const QStringList candidates = gui::helpDocumentCandidates(settings);
        // The name is appended without a separator, while applicationDirPath() has none at its end
        // and needs the slash below. Only the first place is fixed; the others may come in any
        // order.
        QCOMPARE(candidates.first(), folder.path() + QStringLiteral("Corvane.pdf"));
        QVERIFY(candidates.contains(QCoreApplication::applicationDirPath() +
                                    QStringLiteral("/Corvane.pdf")));
        QVERIFY(candidates.contains(QStringLiteral("/usr/share/doc/corvane/Corvane.pdf")));

        FakeUiServices ui;
        QFile document(candidates.first());
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write("%PDF-1.4");
        // Closing writes out the buffered bytes, so the document is complete on disk before the
        // command looks for it.
        document.close();
        gui::openHelpDocument(nullptr, settings);
        QCOMPARE(ui.openedDocuments, QStringList{candidates.first()});
        QVERIFY(ui.messages.isEmpty());
        // A null override cursor shows that each one set was also restored; one left behind would
        // cover the whole application.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void helpWithNoViewerSaysSo() {
        TempProgramFolder folder;
        const ProgramSettings settings = folder.settings();
        const QString path = folder.path() + QStringLiteral("Corvane.pdf");
        QFile document(path);
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write("%PDF-1.4");
        document.close();
        FakeUiServices ui;
        // Two answers steer one call: opening the document fails, then the message box returns
        // Open, which leads to the folder.
        ui.openDocumentAnswers.enqueue(false);
        ui.messageAnswers.enqueue(QMessageBox::Open);
        gui::openHelpDocument(nullptr, settings);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Open failure"));
        QCOMPARE(
            ui.messages[0].text,
            QStringLiteral("No program was found to open the help file %1. Install a PDF viewer, "
                           "or open the file from its folder.")
                .arg(path));
        QCOMPARE(ui.messages[0].buttons,
                 (QStringList{QStringLiteral("Open folder"), QStringLiteral("OK")}));
        // absolutePath() drops the file name and the slash before it, so /tmp/a/Corvane.pdf gives
        // /tmp/a.
        QCOMPARE(ui.openedFolders, QStringList{QFileInfo(path).absolutePath()});
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void missingHelpDocumentIsReported() {
        TempProgramFolder folder;
        const ProgramSettings settings = folder.settings();
        const QStringList candidates = gui::helpDocumentCandidates(settings);
        // mid(1) leaves out the program folder, where this test puts no document. A copy in one of
        // the other places could be opened and no failure reported, hence the skip.
        for (const QString& other : candidates.mid(1)) {
            if (QFileInfo::exists(other))
                QSKIP("an installed help document is present");
        }
        FakeUiServices ui;
        gui::openHelpDocument(nullptr, settings);
        QVERIFY(ui.openedDocuments.isEmpty());
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Open failure"));
        QCOMPARE(ui.messages[0].icon, QMessageBox::Critical);
        // The message names the path in the program folder, not the other places.
        QCOMPARE(ui.messages[0].text,
                 QStringLiteral("Unable to open the help file: %1Corvane.pdf").arg(folder.path()));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }
};

// QTEST_MAIN creates the QApplication that widgets need before it runs the slots.
QTEST_MAIN(InfoTest)
#include "tst_info_dialogs.moc"
