#include "widgets/DueCalendar.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>

DueCalendar::DueCalendar(QWidget *parent)
    : QCalendarWidget(parent), today_(new QPushButton(tr("Today"), this)), month_(findChild<QAbstractItemView *>())
{
    today_->setObjectName(QStringLiteral("todayButton"));
    // Qt lays the calendar out in a column: the navigation bar, then the
    // month; the button goes below.
    if (auto *column = qobject_cast<QBoxLayout *>(layout()))
        column->addWidget(today_, 0, Qt::AlignHCenter);
    connect(today_, &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        setSelectedDate(today);
        emit clicked(today);
    });
    hearDays(false);
}

// The editor moves the calendar's day with its own, also while it is
// hidden, and Qt's month view tells assistive technology of each new day as
// a focus: a screen reader would leave the editor for a table nobody sees.
void DueCalendar::hearDays(bool heard)
{
    if (month_ && month_->selectionModel())
        month_->selectionModel()->blockSignals(!heard);
}

void DueCalendar::showEvent(QShowEvent *event)
{
    hearDays(true);
    QCalendarWidget::showEvent(event);
}

void DueCalendar::hideEvent(QHideEvent *event)
{
    QCalendarWidget::hideEvent(event);
    hearDays(false);
}
