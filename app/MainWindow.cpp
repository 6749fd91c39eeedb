#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/DueReminder.h"
#include "app/Logging.h"
#include "app/PopUpReminder.h"
#include "app/ReadAhead.h"
#include "app/TaskDeletion.h"
#include "app/TaskSync.h"
#include "widgets/DueText.h"
#include "desktop/ReminderNotification.h"
#include "desktop/TrayIcon.h"
#include "desktop/WindowActivation.h"
#include "dialogs/ScheduleDialog.h"
#include "dialogs/SummaryWindow.h"
#include "dialogs/TaskDialog.h"
#include "desktop/Autostart.h"
#include "store/AppError.h"
#include "store/Branding.h"
#include "store/DataFolder.h"
#include "store/DueTime.h"
#include "store/FolderWatcher.h"
#include "store/ObsoleteCache.h"
#include "store/Settings.h"
#include "store/TaskStore.h"
#include "tasklist/DetailsTip.h"
#include "tasklist/TaskChanges.h"
#include "tasklist/TaskFilterBar.h"
#include "tasklist/TaskListFilter.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskListView.h"
#include "widgets/AfterFirstPaint.h"
#include "widgets/ErrorBox.h"
#include "widgets/Icons.h"
#include "widgets/LinkLabel.h"
#include "widgets/MenuBarKeys.h"
#include "widgets/MessageBox.h"
#include "widgets/NotificationLabel.h"
#include "widgets/ScreenFit.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>

namespace {

// Until branding says otherwise, the task dialog's link is as designed:
// empty, 8 point, at the dialog's corner.
LinkStyle designedTaskDialogLink()
{
    LinkStyle style;
    style.fontName = QStringLiteral("MS Sans Serif");
    style.fontSize = 8;
    style.top = 0;
    style.left = 0;
    return style;
}

// How long a window may take to get the focus before the reminder says
// where it is.
constexpr int kFrontCheckMs = 1000;
// The window is designed as 533 x 479 with its frame, 517 x 440 inside: the
// rest is the frame a placement assumes before the window manager has drawn
// one.
constexpr QMargins kAssumedFrame(8, 31, 8, 8);
// How much of its title bar a window needs on a screen to be reachable there.
constexpr int kLeastTitleBarShown = 48;

bool askToQuit()
{
    return MessageBox::confirm(MainWindow::tr("Are you sure you want to quit?"));
}

// The platform's keys for a command, or these where it has none.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey command, const QKeySequence &otherwise)
{
    const QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    return keys.isEmpty() ? QList<QKeySequence>{otherwise} : keys;
}

} // namespace

MainWindow::MainWindow(const DataFolder &folder, std::function<QDateTime()> clock, ReadAhead *readAhead,
                       QWidget *parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>()), store_(folder, std::move(clock)),
      settings_(folder), taskDialogLink_(designedTaskDialogLink())
{
    // The tasks are read while the window is built; the folder is watched
    // from before, so that nothing changed meanwhile is missed.
    model_ = new TaskListModel(store_, this);
    changes_ = new TaskChanges(model_, store_, this);
    folderWatcher_ = new FolderWatcher(store_.folder(), this);
    changes_->follow(folderWatcher_);
    if (readAhead)
        changes_->readAhead([readAhead](std::function<void()> job) { readAhead->run(std::move(job)); });
    else
        changes_->readAhead();
    setFont(designFont());
    ui_->setupUi(this);
    // The application drew it already; drawing its sizes costs start-up time.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(programIcon());

    shown_ = new TaskListFilter(this);
    shown_->setSourceModel(model_);
    changes_->setShownTasks(shown_);
    TaskListView *list = ui_->taskList;
    list->setModel(shown_);
    ui_->filterBar->setFilter(shown_);
    // The filter above the list comes before it, the distributor's links after.
    setTabOrder(ui_->filterBar->field(), list);
    setTabOrder(list, ui_->link1Label);
    setTabOrder(ui_->link1Label, ui_->link2Label);
    tip_ = new DetailsTip(list);

    // A radio item that can also be switched off again.
    auto *viewGroup = new QActionGroup(this);
    viewGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    viewGroup->addAction(ui_->hideCompletedAction);
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("contextMenu"));
    contextMenu_->addActions({ui_->newTaskAction, ui_->editTaskAction, ui_->deleteTaskAction});
    addSnoozeMenu();
    // Every delete of this run can be taken back, the last one first.
    undoStack_ = new QUndoStack(this);
    ui_->undoDeleteAction->setEnabled(false);
    connect(undoStack_, &QUndoStack::canUndoChanged, ui_->undoDeleteAction, &QAction::setEnabled);
    statusLabel_ = new NotificationLabel(statusBar());
    statusLabel_->setObjectName(QStringLiteral("statusMessage"));
    statusBar()->addWidget(statusLabel_, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();
    statusTimer_.setSingleShot(true);
    connect(&statusTimer_, &QTimer::timeout, this, [this] {
        statusMessage_.clear();
        updateStatus();
    });

    reminder_ = new PopUpReminder(this);
    notification_ = new ReminderNotification(this);
    connectCommands();

    placeOnScreen();
    list->setFocus();
    runReportingErrors([this] { startUp(); });
    loadListSort();
    // The rest, once the user sees the tasks.
    new AfterFirstPaint(list->viewport(), [this] { joinDesktop(); });
    connect(folderWatcher_, &FolderWatcher::settingsChanged, this,
            reportingErrors(this, &MainWindow::loadReminderSchedule));
}

QFont MainWindow::designFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

MainWindow::~MainWindow()
{
    // The sync's thread reads through the store, which goes before children do.
    delete std::exchange(sync_, nullptr);
}

void MainWindow::setShortcuts()
{
    ui_->newTaskAction->setShortcuts(QKeySequence::New);
    ui_->editTaskAction->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                                       QKeySequence(Qt::Key_F2)});
    ui_->deleteTaskAction->setShortcuts(QKeySequence::Delete);
    // The filter field keeps Ctrl+Z for its own undo while it has the focus.
    ui_->undoDeleteAction->setShortcuts(standardKeys(QKeySequence::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z)));
    ui_->hideCompletedAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    ui_->filterAction->setShortcuts(QKeySequence::Find);
    ui_->quitAction->setShortcuts(standardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    ui_->syncNowAction->setShortcut(QKeySequence(Qt::Key_F5));
    // Enter and Delete act on the selected task only from the list, so that
    // typing in the filter never opens or deletes one.
    for (QAction *onTask : {ui_->editTaskAction, ui_->deleteTaskAction}) {
        onTask->setShortcutContext(Qt::WidgetShortcut);
        ui_->taskList->addAction(onTask);
    }
    new MenuBarKeys(menuBar());
}

// An item of the menu bar itself, chosen from the keyboard, opens its window
// once the bar has left the keyboard's use and given the focus back, so that
// the focus returns to the list when the window closes, not to the bar.
std::function<void()> MainWindow::afterTheMenuBar(void (MainWindow::*command)())
{
    return [this, command] {
        if (menuBar()->hasFocus())
            QTimer::singleShot(0, this, reportingErrors(this, command));
        else
            reportingErrors(this, command)();
    };
}

void MainWindow::connectCommands()
{
    setShortcuts();
    TaskListView *list = ui_->taskList;
    connect(list, &QWidget::customContextMenuRequested, this, &MainWindow::showContextMenu);
    connect(list, &TaskListView::editRequested, this, reportingErrors(this, &MainWindow::editSelectedTask));
    connect(list, &TaskListView::deleteRequested, this, reportingErrors(this, &MainWindow::deleteSelectedTask));
    connect(ui_->newTaskAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::newTask));
    connect(ui_->editTaskAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::editSelectedTask));
    connect(ui_->deleteTaskAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::deleteSelectedTask));
    connect(ui_->undoDeleteAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::undoDelete));
    connect(ui_->hideCompletedAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::toggleHideCompleted));
    connect(ui_->filterAction, &QAction::triggered, ui_->filterBar, &TaskFilterBar::focusField);
    connect(ui_->filterBar, &TaskFilterBar::leaveRequested, list, [list] { list->setFocus(Qt::OtherFocusReason); });
    connect(ui_->quitAction, &QAction::triggered, this, &QWidget::close);
    // The row's tick is all a screen reader says of it: the new due is told.
    connect(changes_, &TaskChanges::movedOn, this, [this](const QString &, const QString &title, const QDateTime &due) {
        showStatus(tr("“%1” is due again %2.").arg(title, DueText::shown(due, store_.now().date())), kMovedOnStatusMs);
    });
    connect(ui_->syncAccountAction, &QAction::triggered, this, afterTheMenuBar(&MainWindow::showSyncAccount));
    connect(ui_->syncNowAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::syncNow));
    connect(list, &TaskListView::sortChosen, this,
            [this](int column, Qt::SortOrder order) { runReportingErrors([&] { saveListSort(column, order); }); });
    connect(ui_->summaryAction, &QAction::triggered, this, afterTheMenuBar(&MainWindow::showSummary));
    connect(ui_->scheduleAction, &QAction::triggered, this, afterTheMenuBar(&MainWindow::showSchedule));
    connect(qApp, &QGuiApplication::commitDataRequest, this, &MainWindow::commitData);
    connect(reminder_, &PopUpReminder::timeout, this, &MainWindow::showReminder);
    connect(notification_, &ReminderNotification::openRequested, this, &MainWindow::bringToFront);
}

// What the window shows from the start: the tasks, the reminder and the
// distributor's branding, in that order. An error stops the rest, and the
// window shows what it has.
void MainWindow::startUp()
{
    changes_->load();
    applyReminderSchedule();
    loadBranding();
}

void MainWindow::centreOnScreen()
{
    centreInsideScreen(this, kAssumedFrame);
}

// Where the window was left, as large, and maximised if it was; where that
// place is on no screen now (one that has gone), centred, as at the first
// start.
void MainWindow::placeOnScreen()
{
    const std::optional<Settings::WindowPlace> place = settings_.readWindowPlace();
    if (!place) {
        centreOnScreen();
        return;
    }
    const QMargins frame = kAssumedFrame;
    resize(place->size.expandedTo(minimumSize()));
    const QRect outer(place->position, size().grownBy(frame));
    // A place is on a screen where a good grip of its title bar is.
    const QRect titleBar(outer.topLeft(), QSize(outer.width(), qMax(frame.top(), 1)));
    const QList<QScreen *> screens = QGuiApplication::screens();
    const auto holder = std::find_if(screens.cbegin(), screens.cend(), [&titleBar](const QScreen *screen) {
        const QRect grip = titleBar & screen->availableGeometry();
        return grip.width() >= kLeastTitleBarShown && grip.height() > 0;
    });
    if (holder == screens.cend()) {
        centreOnScreen();
    } else {
        resize(size().boundedTo((*holder)->availableGeometry().size().shrunkBy(frame)).expandedTo(minimumSize()));
        move(place->position);
    }
    if (place->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// The place to come back to: while maximised, the one it leaves that for.
void MainWindow::saveWindowPlace()
{
    const bool maximized = isMaximized();
    const QRect inside = maximized ? normalGeometry() : geometry();
    const QPoint frameCorner = inside.topLeft() - (geometry().topLeft() - pos());
    try {
        settings_.writeWindowPlace({maximized ? frameCorner : pos(), inside.size(), maximized});
    } catch (const AppError &error) {
        qCWarning(appLog, "The window's place is not kept: %s", qPrintable(error.message()));
    }
}

void MainWindow::editTask(const QString &key)
{
    QString edited;
    {
        TaskDialog dialog(
            store_, settings_,
            [this](const TaskRecord &task, const QString &details) { return changes_->save(task, details); }, this);
        if (!key.isEmpty())
            dialog.loadTask(key);
        dialog.setLinkStyle(taskDialogLink_);
        dialog.exec();
        edited = dialog.taskKey();
    }
    if (sync_)
        sync_->dialogClosed();
    // The task just edited or made is the current one.
    if (!edited.isEmpty())
        selectTask(edited);
}

// Where the filter hides the task, it no longer filters.
void MainWindow::selectTask(const QString &key)
{
    if (ui_->taskList->selectTask(key) || shown_->filterText().isEmpty() || model_->rowOf(key) < 0)
        return;
    ui_->filterBar->field()->clear();
    ui_->taskList->selectTask(key);
}

void MainWindow::newTask()
{
    editTask(QString());
}

void MainWindow::editSelectedTask()
{
    const QString key = ui_->taskList->selectedKey();
    if (!key.isEmpty())
        editTask(key);
}

void MainWindow::deleteSelectedTask()
{
    const int row = ui_->taskList->selectedRow();
    if (row < 0)
        return;
    const QModelIndex shown = shown_->index(row, TaskListModel::TitleColumn);
    const QString title = shown.data().toString();
    DeletedTask deleted = changes_->remove(shown.data(TaskListModel::KeyRole).toString());
    if (deleted.files.isEmpty())
        return; // gone already
    undoStack_->push(new TaskDeletion(changes_, std::move(deleted)));
    const QString keys = ui_->undoDeleteAction->shortcut().toString(QKeySequence::NativeText);
    showStatus(tr("Deleted “%1”. %2 brings it back.").arg(title, keys), kDeletedStatusMs);
}

void MainWindow::undoDelete()
{
    if (!undoStack_->canUndo())
        return;
    const QString key = static_cast<const TaskDeletion *>(undoStack_->command(undoStack_->index() - 1))->key();
    undoStack_->undo();
    selectTask(key);
}

void MainWindow::showStatus(const QString &text, int timeoutMs)
{
    statusMessage_ = text;
    if (timeoutMs > 0 && !text.isEmpty())
        statusTimer_.start(timeoutMs);
    else
        statusTimer_.stop();
    updateStatus();
}

void MainWindow::setLastingStatus(const QString &text)
{
    lastingStatus_ = text;
    updateStatus();
}

QString MainWindow::statusText() const
{
    return statusBar()->isVisibleTo(this) ? statusLabel_->text() : QString();
}

// The bar takes room only while it says something; each new text is
// announced as it shows.
void MainWindow::updateStatus()
{
    const QString text = statusMessage_.isEmpty() ? lastingStatus_ : statusMessage_;
    if (text == statusLabel_->text() && statusBar()->isVisibleTo(this) == !text.isEmpty())
        return;
    if (!text.isEmpty())
        statusBar()->show();
    statusLabel_->announce(text);
    if (text.isEmpty())
        statusBar()->hide();
}

// The order the user chose last; a column the list does not know is the key order.
void MainWindow::loadListSort()
{
    const Settings::ListSort sort = settings_.readListSort();
    const int column = TaskListModel::columnNamed(sort.column);
    ui_->taskList->sortBy(column, column < 0 ? Qt::AscendingOrder : sort.order);
}

void MainWindow::saveListSort(int column, Qt::SortOrder order)
{
    settings_.writeListSort({TaskListModel::columnName(column), order});
}

void MainWindow::toggleHideCompleted()
{
    shown_->setHideCompleted(ui_->hideCompletedAction->isChecked());
}

void MainWindow::showSummary()
{
    SummaryWindow summary(store_, this);
    summary.exec();
}

void MainWindow::showSchedule()
{
    {
        ScheduleDialog schedule(settings_, this);
        schedule.exec();
    }
    loadReminderSchedule();
}

// What the first frame does not need: the tray icon, the start at log-in,
// what earlier versions left in the cache folder, and the reminder of due
// tasks, which then tells of those that fell due while the program was not
// running.
void MainWindow::joinDesktop()
{
    if (tray_)
        return; // joined already
    tray_ = new TrayIcon(windowIcon(), tr("Todo List"), this);
    connect(tray_, &TrayIcon::doubleClicked, this, [this] { bringToFront(); });
    // The icon's menu: the window into the tray and back, a new task, and
    // quitting, which asks as closing the window does.
    tray_->followWindow(this);
    connect(tray_, &TrayIcon::showRequested, this, [this] { bringToFront(); });
    connect(tray_, &TrayIcon::hideRequested, this, [this] {
        // A dialog open on the window stays with it.
        if (!QApplication::activeModalWidget())
            hide();
    });
    connect(tray_, &TrayIcon::newTaskRequested, this, [this] { newTaskFromOutside(); });
    connect(tray_, &TrayIcon::quitRequested, this, &QWidget::close);
    // A window minimised while there was no notification area goes into one
    // that appears later, as one started at log-in before the panel does.
    connect(tray_, &TrayIcon::areaAppeared, this, [this] {
        if (isMinimized())
            hide();
    });
    tray_->add();
    keepStartAtLogIn();
    ObsoleteCache::removeFrom(ObsoleteCache::folder());
    // The filter's first keystroke finds every task's details read.
    model_->readDetailsAhead();
    sync_ = new TaskSync(store_.folder(), store_, *changes_, this);
    connect(sync_, &TaskSync::statusChanged, this, &MainWindow::setLastingStatus);
    sync_->start();
    // Turns of their own: with thousands of tasks due, the window answers in
    // between.
    QTimer::singleShot(0, this, [this] {
        dueReminder_ = new DueReminder(model_, changes_, store_, this);
        connect(dueReminder_, &DueReminder::showTaskRequested, this, &MainWindow::showTask);
        QTimer::singleShot(0, dueReminder_, &DueReminder::catchUp);
    });
}

void MainWindow::loadReminderSchedule()
{
    applyReminderSchedule();
    keepStartAtLogIn();
}

void MainWindow::applyReminderSchedule()
{
    const Settings::PopUpSchedule schedule = settings_.readPopUpSchedule(5);
    reminder_->apply(schedule.intervalMinutes, schedule.enabled);
}

// Started at log-in only with the user's yes, and only while a reminder is
// on. Failing that, the reminder still runs.
void MainWindow::keepStartAtLogIn()
{
    runReportingErrors([this] {
        Autostart::keep(reminder_->isCounting() && settings_.readStartAtLogIn().value_or(false),
                        DataFolder::programFile(), store_.folder().path());
    });
}

void MainWindow::bringToFront(const QByteArray &activationToken)
{
    WindowActivation::bringToFront(this, activationToken);
}

void MainWindow::newTaskFromOutside(const QByteArray &activationToken)
{
    bringToFront(activationToken);
    // The dialog runs its own loop: not inside the request that asked for it.
    QTimer::singleShot(0, this, [this] {
        if (!QApplication::activeModalWidget())
            runReportingErrors([this] { newTask(); });
    });
}

void MainWindow::showTask(const QString &key, const QByteArray &activationToken)
{
    bringToFront(activationToken);
    selectTask(key);
}

void MainWindow::showReminder()
{
    show();
    showNormal();
    raise();
    activateWindow();
    QTimer::singleShot(kFrontCheckMs, this, [this] {
        if (!WindowActivation::isInFront(this))
            notification_->show();
    });
}

void MainWindow::showMinimizedAtStart()
{
    // Hidden in the tray, the window is not painted: the tray comes first.
    joinDesktop();
    if (!tray_->isShown())
        showMinimized();
}

void MainWindow::loadBranding()
{
    const QString iniPath = store_.folder().brandingFile();
    const bool extracted = Branding::extractBlock(DataFolder::programFile(), iniPath);
    const BrandingSettings branding = extracted ? Branding::readSettings(iniPath, font().family())
                                                : Branding::defaultSettings(font().family());
    setWindowTitle(branding.title);
    // Without a caption, a screen reader still names the window.
    setAccessibleName(branding.title.isEmpty() ? tr("Todo List") : QString());
    ui_->link1Label->setStyle(branding.links[0]);
    ui_->link2Label->setStyle(branding.links[1]);
    // Without a text, a link shows nothing: the panel then takes no room.
    ui_->linkPanel->setVisible(!branding.links[0].text.isEmpty() || !branding.links[1].text.isEmpty());
    taskDialogLink_ = branding.links[2];
}

// Snooze ▸ 10 minutes, 1 hour, Tomorrow (at 09:00): the selected task's
// reminder comes again then. Only for a pending task with a due.
void MainWindow::addSnoozeMenu()
{
    QMenu *snooze = contextMenu_->addMenu(tr("Snooze"));
    snooze->setObjectName(QStringLiteral("snoozeMenu"));
    const auto addChoice = [this, snooze](const QString &text, std::function<QDateTime(const QDateTime &)> until) {
        QAction *choice = snooze->addAction(text);
        connect(choice, &QAction::triggered, this, [this, until] {
            runReportingErrors([this, &until] {
                const QString key = ui_->taskList->selectedKey();
                if (!key.isEmpty())
                    changes_->snooze(key, until(store_.now()));
            });
        });
    };
    addChoice(tr("10 minutes"), [](const QDateTime &now) { return now.addSecs(10 * 60); });
    addChoice(tr("1 hour"), [](const QDateTime &now) { return now.addSecs(60 * 60); });
    addChoice(tr("Tomorrow (at 09:00)"), [](const QDateTime &now) {
        return QDateTime(now.date().addDays(1), QTime(DueTime::kDayComesAtHour, 0));
    });
    connect(contextMenu_, &QMenu::aboutToShow, this, [this, snooze] {
        const int row = model_->rowOf(ui_->taskList->selectedKey());
        snooze->setEnabled(row >= 0 && model_->rows().at(row).due && !model_->rows().at(row).completed);
    });
}

void MainWindow::showContextMenu(const QPoint &position)
{
    contextMenu_->popup(ui_->taskList->viewport()->mapToGlobal(position));
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The user has the window: the reminder's notification has done its job.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && notification_->isShown())
        notification_->withdraw();
    // A minimised window lives on as its tray icon; where the desktop has no
    // notification area it stays an ordinary minimised window.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_ && tray_->isShown())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                hide();
        });
}

void MainWindow::showSyncAccount()
{
    if (sync_)
        sync_->editAccount();
}

void MainWindow::syncNow()
{
    if (sync_)
        sync_->syncNow();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (endingNow_) {
        event->accept();
        return;
    }
    if (!askToQuit()) {
        event->ignore();
        return;
    }
    if (tray_)
        tray_->remove();
    saveWindowPlace();
    event->accept();
    emit closed();
}

void MainWindow::endNow()
{
    if (tray_)
        tray_->remove();
    saveWindowPlace();
    endingNow_ = true; // the application's quit closes this window without a question
    emit closed();
}

void MainWindow::commitData(QSessionManager &manager)
{
    if (manager.allowsInteraction()) {
        const bool quit = askToQuit();
        manager.release();
        if (!quit)
            manager.cancel();
    }
}
