/*
 * Lets the user pick a day, an hour and a minute and writes each change straight into the caller's
 * DateSerial. A pick runs from the control through onPickChanged() to readPickedValue(), which
 * rebuilds the value, and then to showPickedValue(), which displays it. Cancel does not restore
 * the old value, so the caller should pass a copy, and that copy must outlive the dialog.
 */
#include "gui/dialogs/select_date_dialog.h"

#include <cmath>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datetime/date_format.h"
#include "gui/widgets/ok_cancel_row.h"

namespace corvane::gui {

namespace {

QComboBox* makeNumberList(int count, const QString& objectName, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    // Two digits with a leading zero, so 7 is listed as "07"; readPickedValue() reads that text
    // back as the decimal number 7.
    for (int i = 0; i < count; ++i)
        combo->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), i);
    combo->setMaxVisibleItems(12);
    return combo;
}

} // namespace

int CSelectDateDialog::hourOf(DateSerial value) {
    return static_cast<int>(std::fmod((value + 0.4) * (1.0 / 3600.0), 24.0));
}

// For 55830 (15:30:30), 55830.4 / 60 is about 930.5, and the remainder by 60 is cut to minute 30.
// The 0.4 must match hourOf(), or the two could disagree around a full hour.
int CSelectDateDialog::minuteOf(DateSerial value) {
    return static_cast<int>(std::fmod((value + 0.4) * (1.0 / 60.0), 60.0));
}

CSelectDateDialog::CSelectDateDialog(const QString& title, DateSerial& value, QWidget* parent)
    : QDialog(parent), value_(value) {
    setObjectName(QStringLiteral("selectDateDialog"));
    setWindowTitle(title);

    auto* timeGroup = new QGroupBox(tr("Select time"), this);
    timeGroup->setObjectName(QStringLiteral("timeGroup"));
    hourCombo_ = makeNumberList(24, QStringLiteral("hourCombo"), timeGroup);
    minuteCombo_ = makeNumberList(60, QStringLiteral("minuteCombo"), timeGroup);
    auto* colon = new QLabel(QStringLiteral(":"), timeGroup);
    auto* timeLayout = new QHBoxLayout(timeGroup);
    timeLayout->addStretch();
    timeLayout->addWidget(hourCombo_);
    timeLayout->addWidget(colon);
    timeLayout->addWidget(minuteCombo_);
    timeLayout->addStretch();

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setMinimumDate(QDate(1, 1, 1));
    calendar_->setMaximumDate(QDate(9999, 12, 31));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    valueEdit_ = new QLineEdit(this);
    valueEdit_->setObjectName(QStringLiteral("valueEdit"));
    valueEdit_->setReadOnly(true);
    valueEdit_->setAlignment(Qt::AlignCenter);

    const OkCancelRow buttons = makeOkCancelRow(this);
    QPushButton* okButton = buttons.okButton;
    QPushButton* cancelButton = buttons.cancelButton;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(timeGroup, 0, Qt::AlignHCenter);
    layout->addWidget(calendar_);
    layout->addWidget(valueEdit_);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Template order: OK, Cancel, hour, minute, calendar, value box.
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, hourCombo_);
    setTabOrder(hourCombo_, minuteCombo_);
    setTabOrder(minuteCombo_, calendar_);
    setTabOrder(calendar_, valueEdit_);

    // Fill the controls from the value before any change is listened to, so
    // that an untouched value keeps its seconds and fraction.
    hourCombo_->setCurrentIndex(hourOf(value_));
    minuteCombo_->setCurrentIndex(minuteOf(value_));
    int32_t year = 0, month = 0, day = 0;
    splitDate(value_, year, month, day);
    const QDate date(year, month, day);
    // A value without a usable date leaves the calendar on its own default day. The value itself
    // stays as it is until the user picks something.
    if (year >= 1 && date.isValid())
        calendar_->setSelectedDate(date);
    showPickedValue();

    // Three signals share one slot, since each pick rebuilds the whole value from all controls.
    connect(calendar_, &QCalendarWidget::selectionChanged, this, &CSelectDateDialog::onPickChanged);
    connect(hourCombo_, &QComboBox::currentIndexChanged, this, &CSelectDateDialog::onPickChanged);
    connect(minuteCombo_, &QComboBox::currentIndexChanged, this, &CSelectDateDialog::onPickChanged);
}

// The value must be read before it is shown. Showing it changes only the text box, which is not
// listened to, so no further pick is set off.
void CSelectDateDialog::onPickChanged() {
    readPickedValue();
    showPickedValue();
}

void CSelectDateDialog::readPickedValue() {
    const QDate date = calendar_->selectedDate();
    const int hour = hourCombo_->currentText().toInt();
    const int minute = minuteCombo_->currentText().toInt();
    // Seconds become 0 with the first pick: 15:30:30 with the hour set to 16 gives 16:30:00.
    // Without a valid day, only the time of day is passed on, with zeros for the date.
    value_ = date.isValid()
                 ? serialFromDateTime(date.year(), date.month(), date.day(), hour, minute, 0)
                 : serialFromDateTime(0, 0, 0, hour, minute, 0);
}

void CSelectDateDialog::showPickedValue() {
    valueEdit_->setText(QString::fromStdString(formatDateSerial("%Z", value_)));
}

} // namespace corvane::gui
