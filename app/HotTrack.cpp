/*
 * Makes the selection follow the mouse: an event filter on the viewport notes each move and
 * restarts a short timer, and the row under the last position is selected once the pointer has
 * paused for 2 ms.
 */
#include "app/HotTrack.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMouseEvent>

HotTrack::HotTrack(QAbstractItemView *view) : QObject(view), view_(view)
{
    rest_.setSingleShot(true);
    rest_.setInterval(2);
    connect(&rest_, &QTimer::timeout, this, &HotTrack::selectRowUnderPointer);
    // Without tracking, moves arrive only while a button is held.
    view->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

bool HotTrack::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        position_ = static_cast<QMouseEvent *>(event)->position().toPoint();
        rest_.start();
    } else if (event->type() == QEvent::Leave) {
        // A pointer that has left must not select a row afterwards.
        rest_.stop();
    }
    // The view still handles the event itself.
    return false;
}

void HotTrack::selectRowUnderPointer()
{
    const QModelIndex index = view_->indexAt(position_);
    if (!index.isValid() || !view_->selectionModel())
        return;
    if (view_->selectionModel()->isRowSelected(index.row(), QModelIndex()))
        return;
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                        | QItemSelectionModel::Rows);
}
