/*
 * Gives a TaskListHeader and a plain QHeaderView the same font, model and sort arrow setting, then
 * compares the sizes they ask for. Neither is shown, as size hints need no window. The data rows
 * vary the font and the arrow, and the one test body runs once for each.
 */
#include "tasklist/TaskListHeader.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTest>

// The titles are measured in the header's own font, and take the room Qt
// gives them: as tall as Qt makes a header, and wide enough for the title
// and its sort arrow.
class TestTaskListHeader : public QObject {
    Q_OBJECT

private slots:
    void titlesFitAsQtSizesThem_data();
    void titlesFitAsQtSizesThem();
};

void TestTaskListHeader::titlesFitAsQtSizesThem_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("sortArrows");
    QTest::newRow("design font") << "MS Sans Serif" << 8 << true;
    QTest::newRow("large font") << "Sans Serif" << 20 << true;
    QTest::newRow("no arrows") << "MS Sans Serif" << 8 << false;
}

void TestTaskListHeader::titlesFitAsQtSizesThem()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(bool, sortArrows);
    // No rows are needed, since only the header labels are measured.
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"Completed", "A much longer title for the column", "Due"});
    TaskListHeader header;
    QHeaderView qtHeader(Qt::Horizontal);
    // Both headers must be set up alike, or their heights could differ for reasons other than the
    // class under test.
    for (QHeaderView *each : {static_cast<QHeaderView *>(&header), &qtHeader}) {
        each->setFont(QFont(family, pointSize));
        each->setHighlightSections(false);
        each->setSortIndicatorShown(sortArrows);
        each->setModel(&model);
    }
    QCOMPARE(header.sizeHint().height(), qtHeader.sizeHint().height());
    // The arrow is allowed a square as high as the header: at 20 pixels high, a title 60 wide
    // needs a section of at least 80.
    const int arrow = sortArrows ? header.sizeHint().height() : 0;
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString title = model.headerData(column, Qt::Horizontal).toString();
        QVERIFY2(header.sectionSizeHint(column) >= header.fontMetrics().horizontalAdvance(title) + arrow,
                 qPrintable(title));
    }
}

QTEST_MAIN(TestTaskListHeader)
#include "tst_tasklistheader.moc"
