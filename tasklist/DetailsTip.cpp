/*
 * Shows the details of a view's rows in a label of its own, driven by the events of the view's
 * viewport. A move restarts the rest timer or, with the tip up, updates it at once; both ways lead
 * to showForPosition(), which sets the text, places the label and restarts the hide timer. Leaving
 * the list, pressing a button or turning the wheel cancels both timers.
 */
#include "tasklist/DetailsTip.h"

#include "tasklist/TaskListModel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace {

constexpr const char *kObjectName = "detailsTip";

// Assistive technology sees the tip as a tool tip named by its text.
QAccessibleInterface *accessibleTip(const QString &className, QObject *object)
{
    if (className == QLatin1String("QLabel") && object->objectName() == QLatin1String(kObjectName))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::ToolTip);
    // Null leaves the object to the other factories, so other labels keep their usual interface.
    return nullptr;
}

} // namespace

DetailsTip::DetailsTip(QAbstractItemView *view)
    : QObject(view), view_(view),
      label_(std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget))
{
    // The static initialiser runs once, so several tips still install one factory.
    static const bool accessible = [] {
        QAccessible::installFactory(&accessibleTip);
        return true;
    }();
    Q_UNUSED(accessible);
    label_->setObjectName(QString::fromLatin1(kObjectName));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setForegroundRole(QPalette::ToolTipText);
    label_->setBackgroundRole(QPalette::ToolTipBase);
    label_->setAutoFillBackground(true);
    label_->setMargin(3);
    label_->setFrameStyle(QFrame::Box | QFrame::Plain);

    rest_.setSingleShot(true);
    rest_.setInterval(kRestMs);
    connect(&rest_, &QTimer::timeout, this, [this] { showForPosition(position_); });
    hide_.setSingleShot(true);
    hide_.setInterval(kShowMs);
    connect(&hide_, &QTimer::timeout, this, &DetailsTip::hideTip);

    // Without tracking, moves arrive only while a button is held.
    view->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

DetailsTip::~DetailsTip() = default;

bool DetailsTip::isShown() const
{
    return label_->isVisible();
}

QString DetailsTip::shownText() const
{
    return isShown() ? label_->text() : QString();
}

bool DetailsTip::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        position_ = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (isShown())
            showForPosition(position_);
        else
            rest_.start();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        rest_.stop();
        hideTip();
        break;
    case QEvent::ToolTip:
        return true; // this class shows the list's tips
    default:
        break;
    }
    // The view still gets these events, which it needs for clicks and scrolling.
    return false;
}

void DetailsTip::showForPosition(const QPoint &position)
{
    const QModelIndex index = view_->indexAt(position);
    const int row = index.isValid() ? index.row() : -1;
    // The text is fetched anew only for another row or a hidden tip. Off the rows the index is
    // invalid and its text empty, which hides the tip.
    if (row != shownRow_ || !isShown()) {
        const QString text = index.data(TaskListModel::DetailsRole).toString();
        if (text.isEmpty()) {
            hideTip();
            return;
        }
        label_->setText(text);
        label_->setAccessibleName(text);
        shownRow_ = row;
    }
    const int width = qMax(view_->width(), 80);
    label_->setMaximumWidth(width);
    label_->adjustSize();
    QPoint at = view_->viewport()->mapToGlobal(position) + QPoint(0, 20);
    if (const QScreen *screen = view_->screen()) {
        const QRect area = screen->availableGeometry();
        // On a screen spanning 0 to 1919, a label 300 wide stops at 1619. The inner qMax keeps the
        // upper bound from falling below the lower one when the label is wider than the screen.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - label_->width())));
        // The label already sits 20 below the pointer, so taking off 26 and its height puts its
        // lower edge 6 above the pointer.
        if (at.y() + label_->height() > area.bottom())
            at.setY(at.y() - 26 - label_->height());
    }
    label_->move(at);
    label_->show();
    hide_.start();
}

void DetailsTip::hideTip()
{
    hide_.stop();
    label_->hide();
    shownRow_ = -1;
}
