#pragma once

#include <QTableView>

// The main window's list of tasks. Its own class so that assistive
// technology gets a table whose check cells tick (TableAccessible).
class TaskListView : public QTableView {
    Q_OBJECT

public:
    explicit TaskListView(QWidget *parent = nullptr);
};
