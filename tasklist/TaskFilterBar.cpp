#include "tasklist/TaskFilterBar.h"

#include "tasklist/FilterField.h"
#include "tasklist/TaskListFilter.h"
#include "widgets/AfterFirstPaint.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kMargin = 4;
const char kCountName[] = "filterCountLabel";

// Assistive technology sees the count as a notification, which a screen
// reader says whenever it shows.
QAccessibleInterface *accessibleCount(const QString &className, QObject *object)
{
    if (className == QLatin1String("QLabel") && object->objectName() == QLatin1String(kCountName))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

TaskFilterBar::TaskFilterBar(QWidget *parent) : QWidget(parent), field_(new FilterField(this)), count_(new QLabel(this))
{
    field_->setObjectName(QStringLiteral("filterEdit"));
    // The clear button shows only over text, so it need not cost the first
    // frame the style's icon look-up.
    new AfterFirstPaint(field_, [this] { field_->setClearButtonEnabled(true); });
    field_->installEventFilter(this);
    static const bool accessible = [] {
        QAccessible::installFactory(&accessibleCount);
        return true;
    }();
    Q_UNUSED(accessible);
    count_->setObjectName(QString::fromLatin1(kCountName));
    count_->setForegroundRole(QPalette::PlaceholderText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(field_, 1);
    layout->addWidget(count_);
    field_->setAccessibleName(tr("Filter tasks"));
    field_->setPlaceholderText(tr("Filter tasks by title or details"));
    setFocusProxy(field_);
    updateCount();
}

void TaskFilterBar::setFilter(TaskListFilter *filter)
{
    filter_ = filter;
    connect(field_, &QLineEdit::textChanged, filter_, &TaskListFilter::setFilterText);
    for (const auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(filter_, rowsChanged, this, &TaskFilterBar::updateCount);
    connect(filter_, &QAbstractItemModel::modelReset, this, &TaskFilterBar::updateCount);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, &TaskFilterBar::updateCount);
    connect(filter_, &QAbstractItemModel::headerDataChanged, this, &TaskFilterBar::updateCount);
    filter_->setFilterText(field_->text());
    updateCount();
}

void TaskFilterBar::focusField()
{
    // The field selects its text as it takes the focus.
    field_->setFocus(Qt::ShortcutFocusReason);
}

QString TaskFilterBar::countText() const
{
    if (!filter_ || filter_->filterText().isEmpty())
        return {};
    return tr("Tasks shown: %n", nullptr, filter_->rowCount());
}

void TaskFilterBar::updateCount()
{
    const QString text = countText();
    if (field_->accessibleDescription() != text)
        field_->setAccessibleDescription(text);
    if (text == count_->text()) {
        count_->setVisible(!text.isEmpty());
        return;
    }
    // A new count shows anew, which is what makes a screen reader say it:
    // a changed description or name is not spoken (Qt 6.4 sends it to the
    // screen reader as an object rather than as the text).
    count_->hide();
    count_->setText(text);
    count_->setAccessibleName(text);
    count_->setVisible(!text.isEmpty());
}

bool TaskFilterBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        field_->clear();
        emit leaveRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
