#pragma once

#include "store/LinkStyle.h"
#include "store/Settings.h"
#include "store/TaskStore.h"

#include <QFont>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

namespace Ui {
class MainWindow;
}
class DetailsTip;
class DueReminder;
class FolderWatcher;
class NotificationLabel;
class PopUpReminder;
class ReadAhead;
class QMenu;
class ReminderNotification;
class QSessionManager;
class TaskListFilter;
class TaskListModel;
class TaskChanges;
class TaskSync;
class TrayIcon;
class QUndoStack;

// The program's one long-lived window: the task list and its commands, the
// tray icon, the pop-up reminder and the distributor's links. It wires these
// together; each does its own work.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The window over the tasks and settings of this data folder; `clock`
    // gives the local time (the system's when none is given).
    // The tasks are read ahead on the given thread while the window is
    // built, or on one of the window's own.
    explicit MainWindow(const DataFolder &folder, std::function<QDateTime()> clock = {},
                        ReadAhead *readAhead = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window's font, which its widgets take: known before the window is
    // built, so that start-up can look it up ahead.
    static QFont designFont();

    void loadReminderSchedule();
    void loadBranding();
    // How the task dialog shows the distributor's third link.
    const LinkStyle &taskDialogLinkStyle() const { return taskDialogLink_; }
    // Shows the window at normal size, in front and active, as the user asked
    // (the tray, a second start, the reminder's notification); see
    // WindowActivation.
    void bringToFront(const QByteArray &activationToken = QByteArray());
    // The window in front, and a new task in the task dialog unless a dialog
    // is open already: a start with --new-task (the desktop entry's action).
    void newTaskFromOutside(const QByteArray &activationToken = QByteArray());
    // The window in front with this task selected, as a due task's
    // notification asks.
    void showTask(const QString &key, const QByteArray &activationToken = QByteArray());
    // The reminder: the window comes back as far as the desktop lets it; where
    // it did not get to the front, a notification says it is there.
    void showReminder();
    // Leaves the window in the notification area, which has the program's
    // icon; where there is none yet, shows it minimised.
    void showMinimizedAtStart();
    // Ends the program at once, without asking: asked from outside (a
    // signal). What can be written is written; errors are not shown.
    void endNow();

    // Commands
    void newTask();
    void editSelectedTask();
    // Deletes the selected task, which Undo Delete brings back.
    void deleteSelectedTask();
    // Brings back the task deleted last, of those not brought back yet.
    void undoDelete();
    void toggleHideCompleted();
    void showSummary();
    void showSchedule();
    // Tasks → Sync Account… and Sync Now (F5).
    void showSyncAccount();
    void syncNow();

    // The status bar, which shows only while it has something to say: a
    // message for timeoutMs (0: until the next), or else the lasting one,
    // such as a sync's state (empty: none). Screen readers hear each as it
    // shows.
    void showStatus(const QString &text, int timeoutMs = 0);
    void setLastingStatus(const QString &text);
    // What the status bar says now; empty while it is hidden.
    QString statusText() const;
    // How long the status bar tells of a delete.
    static constexpr int kDeletedStatusMs = 6000;
    // How long it tells of a repeating task's new due.
    static constexpr int kMovedOnStatusMs = 6000;

    // Every task, and what the list shows of them.
    TaskListModel *taskModel() const { return model_; }
    const TaskStore &store() const { return store_; }
    TaskListFilter *shownTasks() const { return shown_; }
    TaskChanges *taskChanges() const { return changes_; }
    PopUpReminder *reminder() const { return reminder_; }
    DueReminder *dueReminder() const { return dueReminder_; }
    DetailsTip *detailsTip() const { return tip_; }
    QUndoStack *undoStack() const { return undoStack_; }
    // Made once the window has first been painted.
    TaskSync *taskSync() const { return sync_; }

signals:
    // The user confirmed quitting and the window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setShortcuts();
    void connectCommands();
    std::function<void()> afterTheMenuBar(void (MainWindow::*command)());
    void loadListSort();
    void saveListSort(int column, Qt::SortOrder order);
    void startUp();
    void joinDesktop();
    void applyReminderSchedule();
    void keepStartAtLogIn();
    void commitData(QSessionManager &manager);
    void showContextMenu(const QPoint &position);
    void addSnoozeMenu();
    void editTask(const QString &key);
    void selectTask(const QString &key);
    void centreOnScreen();
    void placeOnScreen();
    void saveWindowPlace();
    void updateStatus();

    std::unique_ptr<Ui::MainWindow> ui_;
    TaskStore store_;
    Settings settings_;
    TaskListModel *model_ = nullptr;
    TaskListFilter *shown_ = nullptr;
    TaskChanges *changes_ = nullptr;
    QMenu *contextMenu_ = nullptr;
    DetailsTip *tip_ = nullptr;
    TrayIcon *tray_ = nullptr;
    PopUpReminder *reminder_ = nullptr;
    DueReminder *dueReminder_ = nullptr;
    ReminderNotification *notification_ = nullptr;
    FolderWatcher *folderWatcher_ = nullptr;
    QUndoStack *undoStack_ = nullptr;
    TaskSync *sync_ = nullptr;
    NotificationLabel *statusLabel_ = nullptr;
    QTimer statusTimer_;
    QString statusMessage_;
    QString lastingStatus_;
    LinkStyle taskDialogLink_;
    bool endingNow_ = false;
};
