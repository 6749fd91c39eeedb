/*
 * Selects the row under the pointer from the viewport's mouse moves. Each move stores its position
 * and restarts a short timer, so the row is looked up only once the moves pause.
 */
#include "tasklist/HoverSelection.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMouseEvent>

HoverSelection::HoverSelection(QAbstractItemView *view) : QObject(view), view_(view)
{
    rest_.setSingleShot(true);
    rest_.setInterval(2);
    connect(&rest_, &QTimer::timeout, this, &HoverSelection::selectRowUnderPointer);
    view->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

bool HoverSelection::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        position_ = static_cast<QMouseEvent *>(event)->position().toPoint();
        rest_.start();
    } else if (event->type() == QEvent::Leave) {
        // Otherwise the last position would still select a row after the pointer had left.
        rest_.stop();
    }
    return false;
}

void HoverSelection::selectRowUnderPointer()
{
    const QModelIndex index = view_->indexAt(position_);
    if (!index.isValid() || !view_->selectionModel())
        return;
    // Leaves a selection of several rows whole while the pointer is over one of them.
    if (view_->selectionModel()->isRowSelected(index.row(), QModelIndex()))
        return;
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                        | QItemSelectionModel::Rows);
}
