#include "desktop/TrayIcon.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

// Tray protocols report a double-click either as a click and a double-click
// or as two clicks; only a double-click counts, by either road.
class TestTrayIcon : public QObject {
    Q_OBJECT

private slots:
    void onlyDoubleClicksCount();
};

void TestTrayIcon::onlyDoubleClicksCount()
{
    TrayIcon tray(QIcon(), QStringLiteral("Todo List"));
    QCOMPARE(tray.systemTrayIcon().toolTip(), QString("Todo List"));
    QSignalSpy doubleClicked(&tray, &TrayIcon::doubleClicked);
    QSystemTrayIcon &icon = tray.systemTrayIcon();

    emit icon.activated(QSystemTrayIcon::Trigger);
    emit icon.activated(QSystemTrayIcon::Context);
    emit icon.activated(QSystemTrayIcon::MiddleClick);
    QCOMPARE(doubleClicked.count(), 0);

    // Click, then the toolkit's double-click: one double-click.
    emit icon.activated(QSystemTrayIcon::DoubleClick);
    QCOMPARE(doubleClicked.count(), 1);

    // Two clicks within the double-click interval: one double-click.
    emit icon.activated(QSystemTrayIcon::Trigger);
    emit icon.activated(QSystemTrayIcon::Trigger);
    QCOMPARE(doubleClicked.count(), 2);
    // A third click starts afresh.
    emit icon.activated(QSystemTrayIcon::Trigger);
    QCOMPARE(doubleClicked.count(), 2);

    // Two clicks further apart are two single clicks.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    emit icon.activated(QSystemTrayIcon::Trigger);
    QCOMPARE(doubleClicked.count(), 2);
}

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
