// The dialogs' texts reach the translator, each under the context and source
// that translations/corvane.ts holds for it: a marking translator stands in
// for a language, and every caption, label, button, item and tip must come
// back marked.

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include "gui/dialogs/call_sign_dialog.h"
#include "gui/dialogs/install_folder_dialog.h"
#include "gui/dialogs/select_date_dialog.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/info/about_dialog.h"
#include "gui/info/program_info_dialog.h"
#include "gui/reports/csv_file_dialog.h"
#include "gui/reports/ics309_dialog.h"
#include "gui/reports/pdf_progress_dialog.h"
#include "gui_test_support.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

namespace {

// Builds the program's dialogs while a translator that puts a mark before every text is installed,
// and checks that the texts they show begin with that mark. The translator also notes each context
// and source it is asked for. Once the dialogs are done, those notes are compared with the pairs
// read from the .ts file. The translator has to be installed before the first dialog is built, and
// it must outlive the comparison because it owns the notes.
const QString kMark = QStringLiteral("\u00bb");

// Answers every text with the text marked, and notes what it was asked.
class MarkingTranslator : public QTranslator {
  public:
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        // Same "context|source" form as gatheredTexts() builds, so the two sets compare as plain
        // strings. Disambiguation and plural count are left out: texts differing only in those
        // share one entry.
        asked.insert(QString::fromUtf8(context) + QLatin1Char('|') + QString::fromUtf8(source));
        return kMark + QString::fromUtf8(source);
    }
    // No translation file is loaded, so the base class would report this translator as empty
    // although it answers every text.
    bool isEmpty() const override { return false; }
    // Mutable because translate() is const and still has to record.
    mutable QSet<QString> asked;
};

// "context|source" for every text of the .ts file.
QSet<QString> gatheredTexts() {
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/translations/corvane.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> texts;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A context's name comes before its messages, so it holds for each source up to the next
        // name: name "A", then source "Close", gives "A|Close". A parse error also ends the loop,
        // with only the texts read so far.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            texts.insert(context + QLatin1Char('|') + xml.readElementText());
    }
    return texts;
}

// Climbs from the widget itself through its parents; null gives false.
bool insideCalendar(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(widget) != nullptr)
            return true;
    return false;
}

// The visible texts of a dialog that were not marked (the user's own data,
// numbers and punctuation aside).
QStringList unmarkedTexts(QDialog& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->pixmap().isNull())
            texts << label->text() << label->toolTip();
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (!insideCalendar(button)) // month names are the locale's
            texts << button->text() << button->toolTip();
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        texts << group->title();
    // The entries of an editable box are left out as the user's own data.
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        if (!combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
    for (QWidget* widget : dialog.findChildren<QWidget*>())
        texts << widget->toolTip();
    QStringList unmarked;
    for (const QString& text : texts) {
        // Text without a letter passes, so "" and "12:00" are never reported. "Close" is reported,
        // "»Close" is not.
        const bool letters =
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
        if (letters && !text.startsWith(kMark))
            unmarked << text;
    }
    return unmarked;
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT
  private slots:
    void dialogTextsAreTranslatedAndGathered();
};

void TranslationsTest::dialogTextsAreTranslatedAndGathered() {
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    TempProgramFolder folder;
    ProgramSettings settings = folder.settings();
    std::string callSign;
    DateSerial date = 0;

    // Functions rather than finished dialogs: each dialog is built inside the loop, under the
    // translator, and destroyed before the next one.
    const QList<std::pair<const char*, std::function<QDialog*()>>> dialogs{
        {"settings", [&] { return new CSettingsDialog(settings); }},
        {"call sign", [&] { return new CCallSignDialog(callSign); }},
        {"install folder", [&] { return new CInstallFolderDialog(settings); }},
        {"date", [&] { return new CSelectDateDialog(QStringLiteral("\u00bbDate"), date); }},
        {"CSV", [&] { return new CCsvFileDialog(settings); }},
        {"ICS-309", [&] { return new CIcs309Dialog(settings); }},
        {"progress",
         [&] {
             auto* progress = new CPdfProgressDialog;
             progress->setWindowTitle(kMark); // it has no caption
             progress->setMakerName(QStringLiteral("maker"));
             return progress;
         }},
        {"about", [&] { return new CAboutDialog; }},
        {"information",
         [&] { return new CProgramInfoDialog(nullptr, QStringLiteral("https://example.org/")); }},
    };
    for (const auto& [name, make] : dialogs) {
        std::unique_ptr<QDialog> dialog(make());
        // QVERIFY2 returns on failure, so the first dialog with an unmarked text ends the test.
        QVERIFY2(unmarkedTexts(*dialog).isEmpty(),
                 qPrintable(QString::fromLatin1(name) + QStringLiteral(": ") +
                            unmarkedTexts(*dialog).join(QStringLiteral(" / "))));
    }
    QCoreApplication::removeTranslator(&translator);

    const QSet<QString> gathered = gatheredTexts();
    // Checked first, so that an unreadable .ts file fails here instead of listing every text as
    // missing.
    QVERIFY(!gathered.isEmpty());
    QStringList missing;
    // The key starts with the context, so the "Q" test skips whole contexts such as
    // QDialogButtonBox.
    for (const QString& text : translator.asked)
        if (!gathered.contains(text) && !text.startsWith(QLatin1String("Q"))) // Qt's own
            missing << text;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("\n"))));
}

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
