// The desktop services: file-chooser filters and suffixes, the real message
// box and save chooser driven offscreen, and the document opener's browser
// fallback.

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/shell/document_opener.h"
#include "gui/shell/save_file_filters.h"
#include "gui/shell/ui_services.h"

using namespace corvane;
using namespace corvane::gui;

namespace {

// Runs action on the next modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> action) {
    QTimer::singleShot(0, qApp, [action] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        action(QApplication::activeModalWidget());
    });
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

  private slots:
    void filterTexts_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("csv") << "CSV (*.CSV)"
                             << "*.csv"
                             << "CSV (*.CSV) (*.csv)"
                             << "csv";
        QTest::newRow("pdf") << "PDF (*.PDF)"
                             << "*.pdf"
                             << "PDF (*.PDF) (*.pdf)"
                             << "pdf";
        // "*.*" would hide names without a full stop here.
        QTest::newRow("all") << "All files (*.*)"
                             << "*.*"
                             << "All files (*.*) (*)"
                             << "";
        QTest::newRow("several") << "Logs"
                                 << "*.csv *.txt"
                                 << "Logs (*.csv *.txt)"
                                 << "";
    }

    void filterTexts() {
        QFETCH(QString, description);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(QString, suffix);
        QCOMPARE(nameFilterText({description, pattern}), text);
        QCOMPARE(defaultSuffixOf(pattern), suffix);
    }

    void defaultSuffix_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("bare name") << "/tmp/log"
                                   << "/tmp/log.csv";
        QTest::newRow("has extension") << "/tmp/log.txt"
                                       << "/tmp/log.txt";
        QTest::newRow("dot in folder only") << "/tmp/v1.2/log"
                                            << "/tmp/v1.2/log.csv";
        QTest::newRow("empty") << ""
                               << "";
    }

    void defaultSuffix() {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(withDefaultSuffix(path, QStringLiteral("csv")), result);
        QCOMPARE(withDefaultSuffix(path, QString()), path);
    }

    void messageBoxShowsCaptionTextIconAndDetails() {
        QString title, text, informative;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->text();
            informative = box->informativeText();
            icon = box->icon();
            QCOMPARE(box->buttons().size(), 1);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        const auto answer = UiServices::instance().showMessage(
            nullptr, QMessageBox::Critical, QStringLiteral("File creation error"),
            QStringLiteral("Unable to create file: /x/y.csv"),
            QStringLiteral("No such file or directory"));
        QCOMPARE(answer, QMessageBox::Ok);
        QCOMPARE(title, QStringLiteral("File creation error"));
        QCOMPARE(text, QStringLiteral("Unable to create file: /x/y.csv"));
        QCOMPARE(informative, QStringLiteral("No such file or directory"));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void saveChooserAddsTheSuffixAndNeverAsksToOverwrite_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("new name gets .csv") << "report"
                                            << "report.csv";
        QTest::newRow("existing file, no prompt") << "old.csv"
                                                  << "old.csv";
        QTest::newRow("own extension kept") << "report.txt"
                                            << "report.txt";
    }

    void saveChooserAddsTheSuffixAndNeverAsksToOverwrite() {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        QFile old(dir.filePath(QStringLiteral("old.csv")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        QString title;
        QStringList filters;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept checks the name
        });
        const std::optional<QString> result = UiServices::instance().chooseSaveFile(
            nullptr, QStringLiteral("CSV file"),
            {{QStringLiteral("CSV (*.CSV)"), QStringLiteral("*.csv")},
             {QStringLiteral("All files (*.*)"), QStringLiteral("*.*")}},
            dir.filePath(QStringLiteral("start.csv")));
        QVERIFY(result.has_value());
        QCOMPARE(*result, dir.filePath(chosen));
        QCOMPARE(title, QStringLiteral("CSV file"));
        QCOMPARE(filters, (QStringList{QStringLiteral("CSV (*.CSV) (*.csv)"),
                                       QStringLiteral("All files (*.*) (*)")}));
    }

    void cancelledChoosersGiveNothing() {
        whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        QVERIFY(!UiServices::instance().chooseSaveFile(
            nullptr, QStringLiteral("PDF file for ICS-309"), {}, QString()));
        QString title;
        whenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            qobject_cast<QDialog*>(modal)->reject();
        });
        QVERIFY(!UiServices::instance().chooseFolder(nullptr, QString()));
        QCOMPARE(title, QStringLiteral("Select a directory"));
    }

    void openerFallsBackToTheBrowserForTheRestOfTheRun() {
        QStringList desktopOpens, started;
        int lookups = 0;
        QQueue<bool> desktopAnswers{{false, true}};
        DocumentOpener opener(
            DocumentOpener::Platform{[&](const QString& path) {
                                         desktopOpens << path;
                                         return desktopAnswers.dequeue();
                                     },
                                     [&] {
                                         ++lookups;
                                         return QStringLiteral("/usr/bin/browser");
                                     },
                                     [&](const QString& program, const QString& path) {
                                         started << program + QLatin1Char(' ') + path;
                                         return true;
                                     }});
        QVERIFY(opener.open(QStringLiteral("/tmp/a b.csv")));
        QVERIFY(opener.open(QStringLiteral("/tmp/second.pdf"))); // straight to the browser
        QCOMPARE(desktopOpens, QStringList{QStringLiteral("/tmp/a b.csv")});
        QCOMPARE(lookups, 1);
        QCOMPARE(started, (QStringList{QStringLiteral("/usr/bin/browser /tmp/a b.csv"),
                                       QStringLiteral("/usr/bin/browser /tmp/second.pdf")}));
        QCOMPARE(opener.viewerProgram(), QStringLiteral("/usr/bin/browser"));
    }

    void openerWithoutABrowserFailsAndTriesAgainLater() {
        int desktopOpens = 0, lookups = 0;
        DocumentOpener opener(
            DocumentOpener::Platform{[&](const QString&) { return ++desktopOpens == 2; },
                                     [&] {
                                         ++lookups;
                                         return QString();
                                     },
                                     [&](const QString&, const QString&) { return true; }});
        QVERIFY(!opener.open(QStringLiteral("/tmp/x.csv")));
        QVERIFY(opener.viewerProgram().isEmpty());
        QVERIFY(opener.open(QStringLiteral("/tmp/x.csv")));
        QCOMPARE(desktopOpens, 2);
        QCOMPARE(lookups, 1);
    }

    void desktopEntryProgram_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "[Desktop Entry]\nName=Web\nExec=firefox-esr %u\n"
                               << "firefox-esr";
        QTest::newRow("quoted") << "[Desktop Entry]\nExec=\"/opt/My Browser/run\" --new %U\n"
                                << "/opt/My Browser/run";
        QTest::newRow("action group ignored")
            << "[Desktop Action new]\nExec=wrong\n[Desktop Entry]\nTryExec=x\nExec = right\n"
            << "right";
        QTest::newRow("none") << "[Desktop Entry]\nName=Nothing\n"
                              << "";
    }

    void desktopEntryProgram() {
        QFETCH(QString, entry);
        QFETCH(QString, program);
        QCOMPARE(programOfDesktopEntry(entry), program);
    }

    void browserVariableComesFirst() {
        QTemporaryDir dir;
        const QString browser = dir.filePath(QStringLiteral("my-browser"));
        QFile file(browser);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray saved = qgetenv("BROWSER");
        qputenv("BROWSER",
                dir.filePath(QStringLiteral("missing")).toUtf8() + ':' + browser.toUtf8());
        const QString found = findWebBrowser();
        if (saved.isNull())
            qunsetenv("BROWSER");
        else
            qputenv("BROWSER", saved);
        QCOMPARE(found, browser);
    }
};

QTEST_MAIN(ShellTest)
#include "tst_shell_services.moc"
