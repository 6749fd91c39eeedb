#include "tasklist/TaskFilterBar.h"

#include "tasklist/FilterField.h"
#include "tasklist/TaskListFilter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kMargin = 4;

} // namespace

TaskFilterBar::TaskFilterBar(QWidget *parent) : QWidget(parent), field_(new FilterField(this)), count_(new QLabel(this))
{
    field_->setObjectName(QStringLiteral("filterEdit"));
    field_->setClearButtonEnabled(true);
    field_->installEventFilter(this);
    count_->setObjectName(QStringLiteral("filterCountLabel"));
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
    count_->setText(text);
    count_->setVisible(!text.isEmpty());
    if (field_->accessibleDescription() != text)
        field_->setAccessibleDescription(text);
}

bool TaskFilterBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field_ && event->type() == QEvent::FocusIn && filter_)
        filter_->prepareFilterText();
    if (watched == field_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        field_->clear();
        emit leaveRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
