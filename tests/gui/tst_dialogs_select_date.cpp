// The date and time picker: what it shows for a value, what each change
// stores, and that an untouched value is kept exactly.

#include <cstring>

#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/datetime/date_serial.h"
#include "gui/dialogs/select_date_dialog.h"
#include "gui_test_support.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

namespace {

// Hands CSelectDateDialog a DateSerial, a count of seconds held in a double, and then reads both
// the widgets and that same variable. The dialog writes a change into the variable as soon as a
// control changes, without waiting for OK, so most tests never run it modally. Two things are told
// apart: a changed value must become a whole minute, while an untouched one must keep its fraction
// to the last bit. The bit comparison serves the second, because QCOMPARE accepts doubles that
// differ by a tiny relative amount.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

class SelectDateTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheValue_data();
    void showsTheValue();
    void layoutAndTexts();
    void changesStoreWholeMinutes_data();
    void changesStoreWholeMinutes();
    void untouchedValueKeptExactly_data();
    void untouchedValueKeptExactly();
    void zeroDateLeavesCalendarAtToday();
};

// The second row separates the two roundings. 59.55 s plus 0.4 s is 59.95 s, so the lists stay at
// minute 06; plus 0.49 s it is 60.04 s, so the text already shows 08:07.
void SelectDateTest::showsTheValue_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("text");
    QTest::newRow("15 March 2024 08:07:09")
        << serialFromDateTime(2024, 3, 15, 8, 7, 9) << QDate(2024, 3, 15) << QStringLiteral("08")
        << QStringLiteral("07") << QStringLiteral("15-Mar-2024 08:07");
    // The lists add 0.4 s, the text 0.49 s.
    QTest::newRow("08:06:59.55") << serialFromDateTime(2024, 3, 15, 8, 6, 59) + 0.55
                                 << QDate(2024, 3, 15) << QStringLiteral("08")
                                 << QStringLiteral("06") << QStringLiteral("15-Mar-2024 08:07");
    // A day below 10 is padded with a blank, not a zero. At 23:59:00 neither rounding may carry
    // the value into the next day.
    QTest::newRow("day below 10, last minute")
        << serialFromDateTime(2023, 12, 5, 23, 59, 0) << QDate(2023, 12, 5) << QStringLiteral("23")
        << QStringLiteral("59") << QStringLiteral(" 5-Dec-2023 23:59");
}

void SelectDateTest::showsTheValue() {
    QFETCH(double, value);
    QFETCH(QDate, date);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, text);
    // A separate variable is edited so that the fetched value stays available for the comparison
    // at the end.
    DateSerial edited = value;
    CSelectDateDialog dialog(QStringLiteral("Select starting date and time"), edited);
    QCOMPARE(child<QCalendarWidget>(&dialog, "calendar")->selectedDate(), date);
    QCOMPARE(child<QComboBox>(&dialog, "hourCombo")->currentText(), hour);
    QCOMPARE(child<QComboBox>(&dialog, "minuteCombo")->currentText(), minute);
    QCOMPARE(child<QLineEdit>(&dialog, "valueEdit")->text(), text);
    QVERIFY(sameBits(edited, value)); // showing changes nothing
}

void SelectDateTest::layoutAndTexts() {
    DateSerial value = serialFromDateTime(2024, 3, 15, 8, 7, 0);
    CSelectDateDialog dialog(QStringLiteral("Select ending date and time"), value);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select ending date and time"));
    QCOMPARE(dialog.findChild<QGroupBox*>()->title(), QStringLiteral("Select time"));
    // The lookup without a name takes the first label found, so this relies on the colon being the
    // first one in the dialog.
    QCOMPARE(dialog.findChild<QLabel*>()->text(), QStringLiteral(":"));
    auto* hours = child<QComboBox>(&dialog, "hourCombo");
    auto* minutes = child<QComboBox>(&dialog, "minuteCombo");
    // An entry's index equals its number, from 00 to 23 and from 00 to 59. Other tests build on
    // this when they choose minute 30 by index 30.
    QCOMPARE(hours->count(), 24);
    QCOMPARE(hours->itemText(0), QStringLiteral("00"));
    QCOMPARE(hours->itemText(23), QStringLiteral("23"));
    QCOMPARE(minutes->count(), 60);
    QCOMPARE(minutes->itemText(59), QStringLiteral("59"));
    QVERIFY(!hours->isEditable());
    // The text field is just a display of the value; it cannot be typed into, so no parsing of a
    // date is needed.
    QVERIFY(child<QLineEdit>(&dialog, "valueEdit")->isReadOnly());
    QCOMPARE(child<QPushButton>(&dialog, "okButton")->text(), QStringLiteral("OK"));
    // As the default button, OK is what Enter presses.
    QVERIFY(child<QPushButton>(&dialog, "okButton")->isDefault());
    QCOMPARE(child<QPushButton>(&dialog, "cancelButton")->text(), QStringLiteral("Cancel"));
}

void SelectDateTest::changesStoreWholeMinutes_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("text");
    // The rows start from 08:07:09.5 and change one part each. The other parts are kept and the
    // seconds dropped: minute 30 gives 08:30:00, hour 17 gives 17:07:00.
    QTest::newRow("minute 30") << QStringLiteral("minute")
                               << serialFromDateTime(2024, 3, 15, 8, 30, 0)
                               << QStringLiteral("15-Mar-2024 08:30");
    QTest::newRow("hour 17") << QStringLiteral("hour") << serialFromDateTime(2024, 3, 15, 17, 7, 0)
                             << QStringLiteral("15-Mar-2024 17:07");
    // 29 February also shows that a leap day gets through the conversion.
    QTest::newRow("another day") << QStringLiteral("day")
                                 << serialFromDateTime(2024, 2, 29, 8, 7, 0)
                                 << QStringLiteral("29-Feb-2024 08:07");
}

void SelectDateTest::changesStoreWholeMinutes() {
    QFETCH(QString, change);
    QFETCH(double, expected);
    QFETCH(QString, text);
    // The 9.5 extra seconds are there to be lost; with a start at a whole minute the test could
    // not tell whether the dialog cuts them off.
    DateSerial value = serialFromDateTime(2024, 3, 15, 8, 7, 9) + 0.5;
    CSelectDateDialog dialog(QStringLiteral("Select starting date and time"), value);
    // Setting an index or a date from code emits the same change signals as a choice by the user,
    // but only if it differs from the current one. 30, 17 and 29 February differ from the 07, 08
    // and 15 March shown at first.
    if (change == QLatin1String("minute"))
        child<QComboBox>(&dialog, "minuteCombo")->setCurrentIndex(30);
    else if (change == QLatin1String("hour"))
        child<QComboBox>(&dialog, "hourCombo")->setCurrentIndex(17);
    else
        child<QCalendarWidget>(&dialog, "calendar")->setSelectedDate(QDate(2024, 2, 29));
    // Nobody has pressed OK at this point: the change alone must have reached the variable.
    QCOMPARE(value, expected);
    QCOMPARE(child<QLineEdit>(&dialog, "valueEdit")->text(), text);
}

void SelectDateTest::untouchedValueKeptExactly_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void SelectDateTest::untouchedValueKeptExactly() {
    QFETCH(bool, ok);
    // The fraction would be lost if OK rebuilt the value from the calendar and the two lists,
    // which know nothing of seconds.
    const DateSerial original = serialFromDateTime(2024, 3, 15, 8, 7, 9) + 0.123;
    DateSerial value = original;
    CSelectDateDialog dialog(QStringLiteral("Select starting date and time"), value);
    ModalDriver driver;
    // Queued before exec(), which blocks until this click ends the dialog.
    driver.then(
        [&](QDialog* d) { child<QPushButton>(d, ok ? "okButton" : "cancelButton")->click(); });
    QCOMPARE(dialog.exec(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // OK and Cancel must behave alike here: without a change there is nothing to store.
    QVERIFY(sameBits(value, original));
}

void SelectDateTest::zeroDateLeavesCalendarAtToday() {
    // Zero means that no date has been set, so there is no day for the calendar to show.
    DateSerial value = 0;
    CSelectDateDialog dialog(QStringLiteral("Select starting date and time"), value);
    QCOMPARE(child<QCalendarWidget>(&dialog, "calendar")->selectedDate(), QDate::currentDate());
    QCOMPARE(child<QComboBox>(&dialog, "hourCombo")->currentText(), QStringLiteral("00"));
    // Opening the dialog must not replace the zero by today's date. The tolerance of QCOMPARE is
    // relative, so against zero it accepts nothing but zero.
    QCOMPARE(value, 0.0);
    // The first change takes today's date with the chosen time.
    child<QComboBox>(&dialog, "minuteCombo")->setCurrentIndex(5);
    const QDate today = QDate::currentDate();
    // The hour list still stood at 00, so choosing minute 5 gives 00:05:00 of today.
    QCOMPARE(value, serialFromDateTime(today.year(), today.month(), today.day(), 0, 5, 0));
}

QTEST_MAIN(SelectDateTest)
#include "tst_dialogs_select_date.moc"
