#pragma once

#include <QCalendarWidget>

class QPushButton;

// The due editor's calendar, with a Today button below the month: a click
// picks today, as a click on its day does.
class DueCalendar : public QCalendarWidget {
    Q_OBJECT

public:
    explicit DueCalendar(QWidget *parent = nullptr);

    QPushButton *todayButton() const { return today_; }

private:
    QPushButton *today_;
};
