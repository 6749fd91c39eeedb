/*
 * Measures a column title in the header's own font instead of Qt's bold measure, and leaves the
 * measuring to QHeaderView when there is no model or highlighting is on.
 */
#include "tasklist/TaskListHeader.h"

#include <QStyleOptionHeader>

TaskListHeader::TaskListHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // With this on, sectionSizeFromContents() hands every title back to Qt's own measure.
    setHighlightSections(false);
}

QSize TaskListHeader::sectionSizeFromContents(int logicalIndex) const
{
    if (!model() || highlightSections())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    option.fontMetrics = fontMetrics();
    QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    // Room for the sort arrow, as Qt leaves it.
    if (isSortIndicatorShown())
        size.rwidth() += size.height() + style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
    return size;
}
