#include "desktop/TrayIcon.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

// Tray protocols report a double-click either as a click and a double-click
// or as two clicks; only a double-click counts, by either road.
class TestTrayIcon : public QObject {
    Q_OBJECT

private slots:
    void onlyDoubleClicksCount();
    void menuFollowsTheWindow();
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

// The menu offers to show the window while it is hidden or minimised, and
// to hide it while it shows; each item asks for its command.
void TestTrayIcon::menuFollowsTheWindow()
{
    TrayIcon tray(QIcon(), QStringLiteral("Todo List"));
    QMenu *menu = tray.menu();
    QCOMPARE(tray.systemTrayIcon().contextMenu(), menu);
    const auto items = [menu] {
        QStringList texts;
        for (const QAction *item : menu->actions())
            texts.append(item->text());
        return texts;
    };
    QWidget window;
    tray.followWindow(&window);
    QCOMPARE(items(), (QStringList{"Show Todo List", "New Task", "", "Quit"}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(items().first(), QString("Hide Todo List"));
    window.showMinimized();
    QTRY_COMPARE(items().first(), QString("Show Todo List"));
    window.showNormal();
    QTRY_COMPARE(items().first(), QString("Hide Todo List"));

    QSignalSpy shown(&tray, &TrayIcon::showRequested);
    QSignalSpy hidden(&tray, &TrayIcon::hideRequested);
    QSignalSpy newTask(&tray, &TrayIcon::newTaskRequested);
    QSignalSpy quit(&tray, &TrayIcon::quitRequested);
    const auto asked = [&] {
        return QList<qsizetype>{shown.count(), hidden.count(), newTask.count(), quit.count()};
    };
    menu->actions().at(0)->trigger();
    QCOMPARE(asked(), (QList<qsizetype>{0, 1, 0, 0}));
    window.hide();
    QCOMPARE(items().first(), QString("Show Todo List"));
    menu->actions().at(0)->trigger();
    QCOMPARE(asked(), (QList<qsizetype>{1, 1, 0, 0}));
    menu->actions().at(1)->trigger();
    QCOMPARE(asked(), (QList<qsizetype>{1, 1, 1, 0}));
    menu->actions().at(3)->trigger();
    QCOMPARE(asked(), (QList<qsizetype>{1, 1, 1, 1}));
}

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
