#pragma once

#include <QMainWindow>
#include <QList>
#include <QSet>
#include <QString>

#include "store/TaskFolderCache.h"

#include <memory>

namespace Ui {
class MainWindow;
}
class DetailsTip;
class FolderWatcher;
class QTimer;
struct TaskRecord;
struct TaskRow;
class LinkLabel;
class PopUpReminder;
class QMenu;
class QSessionManager;
class TaskDialog;
class TaskListModel;
class TrayIcon;

// The program's one long-lived window: the task list, its commands, the tray
// icon, the pop-up reminder and the distributor's links.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void loadTaskList();
    // Shows what changed in the Tasks folder since the last load, keeping the
    // selected task and the scroll position.
    void refreshTaskList();
    void saveCheckStates();
    void loadReminderSchedule();
    void loadBranding();
    void applyLink3Style(TaskDialog &dialog) const;
    // Shows the window at normal size, in front and active.
    void restoreFromTray();
    // Ends the program at once, without asking: asked from outside (a
    // signal). What can be written is written; errors are not shown.
    void endNow();

    // Commands
    void newTask();
    void editSelectedTask();
    void deleteSelectedTask();
    void toggleHideCompleted();
    void showSummary();
    void showSchedule();

    TaskListModel *taskModel() const { return model_; }
    PopUpReminder *reminder() const { return reminder_; }
    TrayIcon *trayIcon() const { return tray_; }
    DetailsTip *detailsTip() const { return tip_; }
    const LinkLabel &link3Style() const { return *link3Style_; }

signals:
    // The user confirmed quitting and the window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void loadAll();
    void saveBeforeClosing();
    void commitData(QSessionManager &manager);
    void showContextMenu(const QPoint &position);
    void openLink1();
    void openLink2();
    int selectedRow() const;
    void writeCompleted(int row);
    void followTasksFolder();
    QList<TaskRow> rowsToShow(const QList<TaskRecord> &tasks) const;
    QString tipForRow(int row) const;
    void centreOnScreen();

    std::unique_ptr<Ui::MainWindow> ui_;
    TaskListModel *model_ = nullptr;
    QMenu *contextMenu_ = nullptr;
    DetailsTip *tip_ = nullptr;
    TrayIcon *tray_ = nullptr;
    PopUpReminder *reminder_ = nullptr;
    std::unique_ptr<LinkLabel> link3Style_;
    TaskFolderCache taskCache_;
    QSet<QString> tickedSinceReload_;
    FolderWatcher *folderWatcher_ = nullptr;
    QTimer *deferredRefresh_ = nullptr;
    bool endingNow_ = false;
    QString link1Url_;
    QString link2Url_;
    QString link3Url_;
};
