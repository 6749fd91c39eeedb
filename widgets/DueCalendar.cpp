#include "widgets/DueCalendar.h"

#include <QBoxLayout>
#include <QPushButton>

DueCalendar::DueCalendar(QWidget *parent) : QCalendarWidget(parent), today_(new QPushButton(tr("Today"), this))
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
}
