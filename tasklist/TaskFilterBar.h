#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class TaskListFilter;

// The field above the task list that filters it as one types, with a clear
// button, and beside it how many tasks are shown while a text filters them.
// That count is also the field's accessible description, and to assistive
// technology a notification, which a screen reader says when it changes. Esc empties the field and gives the focus
// back (leaveRequested). What the filter compares is read once the field
// takes the focus, so that typing reads no file.
class TaskFilterBar : public QWidget {
    Q_OBJECT

public:
    explicit TaskFilterBar(QWidget *parent = nullptr);

    void setFilter(TaskListFilter *filter);
    // Puts the focus in the field, its text selected.
    void focusField();
    QLineEdit *field() const { return field_; }
    // How many tasks are shown, while a text filters them; empty otherwise.
    QString countText() const;

signals:
    void leaveRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateCount();

    QLineEdit *field_;
    QLabel *count_;
    TaskListFilter *filter_ = nullptr;
};
