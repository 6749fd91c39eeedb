#pragma once

#include <QCalendarWidget>

class QAbstractItemView;
class QPushButton;

// The due editor's calendar, with a Today button below the month: a click
// picks today, as a click on its day does. Its month tells assistive
// technology of a new day only while the calendar shows.
class DueCalendar : public QCalendarWidget {
    Q_OBJECT

public:
    explicit DueCalendar(QWidget *parent = nullptr);

    QPushButton *todayButton() const { return today_; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void hearDays(bool heard);

    QPushButton *today_;
    QAbstractItemView *month_;
};
