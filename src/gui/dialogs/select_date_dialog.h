#pragma once

#include <QDialog>

#include "core/datetime/date_serial.h"

class QCalendarWidget;
class QComboBox;
class QLineEdit;

namespace corvane::gui {

// Picks a date and a time to the minute for one DateSerial, editing the
// caller's value in place; the caller keeps the result only after OK.
class CSelectDateDialog : public QDialog {
    Q_OBJECT
  public:
    CSelectDateDialog(const QString& title, DateSerial& value, QWidget* parent = nullptr);

    // Reads the calendar and the time lists into the value.
    void readPickedValue();
    // Shows the value as "%Z" in the read-only box.
    void showPickedValue();

    // The hour and minute the lists start from (0.4 s rounding, as shown).
    static int hourOf(DateSerial value);
    static int minuteOf(DateSerial value);

  private:
    void onPickChanged();

    DateSerial& value_;
    QComboBox* hourCombo_;
    QComboBox* minuteCombo_;
    QCalendarWidget* calendar_;
    QLineEdit* valueEdit_;
};

} // namespace corvane::gui
