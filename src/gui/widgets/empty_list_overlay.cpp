/*
 * Lays a label over an item view's viewport and keeps it the same size. Geometry and visibility
 * are settled in follow(), which runs from setReason() and when the viewport is resized. Model
 * changes are not watched, so call setReason() after the rows have changed.
 */
#include "gui/widgets/empty_list_overlay.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>

namespace corvane::gui {

EmptyListOverlay::EmptyListOverlay(QAbstractItemView* view)
    : QLabel(view->viewport()), view_(view) {
    setObjectName(QStringLiteral("emptyListLabel"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setForegroundRole(QPalette::PlaceholderText);
    setMargin(12);
    view->viewport()->installEventFilter(this);
    hide();
}

void EmptyListOverlay::setReason(const QString& text) {
    setText(text);
    follow();
}

bool EmptyListOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize)
        follow();
    // The resize is passed on, since the viewport must still handle it.
    return QLabel::eventFilter(watched, event);
}

void EmptyListOverlay::follow() {
    const bool empty = view_->model() == nullptr || view_->model()->rowCount() == 0;
    setGeometry(view_->viewport()->rect());
    // An empty reason keeps the label hidden even over an empty list.
    setVisible(empty && !text().isEmpty());
}

} // namespace corvane::gui
