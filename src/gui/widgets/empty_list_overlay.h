#pragma once

#include <QLabel>

class QAbstractItemView;

namespace corvane::gui {

// A text across the middle of an item view's empty area, saying why it is
// empty; shown only while the view's model has no rows.
class EmptyListOverlay : public QLabel {
    Q_OBJECT
  public:
    explicit EmptyListOverlay(QAbstractItemView* view);

    // The reason, shown when the model has no rows.
    void setReason(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();

    QAbstractItemView* view_;
};

} // namespace corvane::gui
