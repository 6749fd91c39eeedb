#pragma once

#include <QHeaderView>

// The list's column titles. Qt measures a title as if it were bold, for
// headers that show the current column in bold; this one never does, so it
// measures in its own font, and the start does not load a bold font for it.
class TaskListHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit TaskListHeader(QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
