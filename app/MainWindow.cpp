#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "tasklist/DetailsTip.h"
#include "app/PopUpReminder.h"
#include "tasklist/TaskListModel.h"
#include "tasklist/TaskListView.h"
#include "app/TrayIcon.h"
#include "widgets/ErrorBox.h"
#include "widgets/ScreenFit.h"
#include "widgets/LinkLabel.h"
#include "widgets/MessageBox.h"
#include "widgets/Icons.h"
#include "dialogs/ScheduleDialog.h"
#include "dialogs/SummaryWindow.h"
#include "dialogs/TaskDialog.h"
#include "store/AppError.h"
#include "store/Branding.h"
#include "store/FileIo.h"
#include "store/FolderWatcher.h"
#include "store/DataFolder.h"
#include "store/Settings.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"

#include <QActionGroup>
#include <QApplication>
#include <QScrollBar>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

namespace {

// Tips show at most this much of a task's details.
constexpr qsizetype kMaxTipLength = 1023;

void applyLinkStyle(LinkLabel &label, const LinkStyle &style)
{
    label.setText(style.text);
    QFont font(style.fontName);
    if (style.fontSize > 0)
        font.setPointSize(style.fontSize);
    else if (style.fontSize < 0)
        font.setPixelSize(-style.fontSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeout);
    if (style.colorChosen)
        label.setColor(style.color);
    else
        label.useDefaultColor();
    label.setFont(font);
    label.adjustSize();
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>()), link3Style_(std::make_unique<LinkLabel>())
{
    ui_->setupUi(this);
    const QIcon icon = programIcon();
    setWindowIcon(icon);

    model_ = new TaskListModel(this);
    TaskListView *list = ui_->taskList;
    list->setModel(model_);
    // The distributor's links come after the list.
    setTabOrder(list, ui_->link1Label);
    setTabOrder(ui_->link1Label, ui_->link2Label);
    tip_ = new DetailsTip(list, [this](int row) { return tipForRow(row); });
    model_->setDescriptionForRow([this](int row) { return tipForRow(row); });

    // A radio item that can also be switched off again.
    auto *viewGroup = new QActionGroup(this);
    viewGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    viewGroup->addAction(ui_->hideCompletedAction);

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("contextMenu"));
    contextMenu_->addActions({ui_->newTaskContextAction, ui_->editTaskContextAction, ui_->deleteTaskContextAction});
    connect(list, &QWidget::customContextMenuRequested, this, &MainWindow::showContextMenu);
    connect(list, &TaskListView::editRequested, this, reportingErrors(this, &MainWindow::editSelectedTask));
    connect(list, &TaskListView::deleteRequested, this, reportingErrors(this, &MainWindow::deleteSelectedTask));

    connect(ui_->newTaskAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::newTask));
    connect(ui_->newTaskContextAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::newTask));
    connect(ui_->editTaskAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::editSelectedTask));
    connect(ui_->editTaskContextAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::editSelectedTask));
    connect(ui_->deleteTaskAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::deleteSelectedTask));
    connect(ui_->deleteTaskContextAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::deleteSelectedTask));
    connect(ui_->hideCompletedAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::toggleHideCompleted));
    connect(ui_->summaryAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::showSummary));
    connect(ui_->scheduleAction, &QAction::triggered, this, reportingErrors(this, &MainWindow::showSchedule));
    connect(ui_->link1Label, &LinkLabel::clicked, this, reportingErrors(this, &MainWindow::openLink1));
    connect(ui_->link2Label, &LinkLabel::clicked, this, reportingErrors(this, &MainWindow::openLink2));
    connect(qApp, &QGuiApplication::commitDataRequest, this, &MainWindow::commitData);

    tray_ = new TrayIcon(icon, QStringLiteral("Todo List"), this);
    connect(tray_, &TrayIcon::doubleClicked, this, reportingErrors(this, &MainWindow::restoreFromTray));
    reminder_ = new PopUpReminder(this);
    connect(reminder_, &PopUpReminder::timeout, this, reportingErrors(this, &MainWindow::restoreFromTray));

    connect(model_, &TaskListModel::completedToggled, this,
            [this](int row) { runReportingErrors([this, row] { writeCompleted(row); }); });
    deferredRefresh_ = new QTimer(this);
    deferredRefresh_->setSingleShot(true);
    deferredRefresh_->setInterval(500);
    connect(deferredRefresh_, &QTimer::timeout, this, reportingErrors(this, &MainWindow::followTasksFolder));

    centreOnScreen();
    list->setFocus();
    runReportingErrors([this] { loadAll(); });
    folderWatcher_ = new FolderWatcher(dataFolder(), this);
    connect(folderWatcher_, &FolderWatcher::tasksChanged, this, reportingErrors(this, &MainWindow::followTasksFolder));
    connect(folderWatcher_, &FolderWatcher::settingsChanged, this,
            reportingErrors(this, &MainWindow::loadReminderSchedule));
}

MainWindow::~MainWindow() = default;

void MainWindow::loadAll()
{
    tray_->add();
    // The holder only carries the third link's look for the task dialogs.
    link3Style_->setText(QString());
    link3Style_->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    link3Style_->setPalette(QPalette());
    link3Style_->move(0, 0);
    loadTaskList();
    loadReminderSchedule();
    loadBranding();
}

void MainWindow::centreOnScreen()
{
    // The window is designed as 533 x 479 with its frame: the rest of that
    // is the frame the first placement assumes.
    const QSize outer(533, 479);
    const int side = (outer.width() - width()) / 2;
    centreInsideScreen(this, QMargins(side, outer.height() - height() - side, side, side));
}

QList<TaskRow> MainWindow::rowsToShow(const QList<TaskRecord> &tasks) const
{
    const bool hideCompleted = ui_->hideCompletedAction->isChecked();
    QList<TaskRow> rows;
    rows.reserve(tasks.size());
    for (const TaskRecord &task : tasks) {
        // A row ticked here stays until the next reload, so that a mistaken
        // tick can be undone on the spot.
        if (hideCompleted && task.completed && !tickedSinceReload_.contains(task.key))
            continue;
        rows.append({task.completed, task.priority, task.title, task.key, task.completed});
    }
    return rows;
}

void MainWindow::loadTaskList()
{
    deferredRefresh_->stop();
    tickedSinceReload_.clear();
    model_->setRows(rowsToShow(taskCache_.reload()));
}

void MainWindow::refreshTaskList()
{
    QList<TaskRow> rows = rowsToShow(taskCache_.refresh());
    if (rows == model_->rows())
        return;
    TaskListView *list = ui_->taskList;
    const int selected = selectedRow();
    const QString selectedKey = selected >= 0 ? model_->rows().at(selected).key : QString();
    const int scrolledTo = list->verticalScrollBar()->value();
    model_->setRows(std::move(rows));
    list->verticalScrollBar()->setValue(scrolledTo);
    for (int row = 0; row < model_->rows().size() && !selectedKey.isEmpty(); ++row) {
        if (model_->rows().at(row).key == selectedKey) {
            list->selectionModel()->setCurrentIndex(model_->index(row, TaskListModel::TitleColumn),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
    }
}

// Someone else changed the folder. A dialog of ours may be working on the
// list, so the refresh waits until no dialog is open.
void MainWindow::followTasksFolder()
{
    if (QApplication::activeModalWidget()) {
        deferredRefresh_->start();
        return;
    }
    refreshTaskList();
}

// A click on a check box is written at once, so that no tick is ever lost.
void MainWindow::writeCompleted(int row)
{
    const TaskRow task = model_->rows().at(row);
    try {
        TaskStore::setCompleted(task.key, task.checked);
    } catch (const AppError &) {
        model_->setStoredCompleted(row, TaskStore::readTask(task.key).completed);
        throw;
    }
    model_->markStored(row);
    taskCache_.noteWritten(task.key, task.checked);
    tickedSinceReload_.insert(task.key);
}

void MainWindow::saveCheckStates()
{
    for (int row : model_->unsavedRows()) {
        const TaskRow &task = model_->rows().at(row);
        TaskStore::setCompleted(task.key, task.checked);
        model_->markStored(row);
        taskCache_.noteWritten(task.key, task.checked);
    }
}

int MainWindow::selectedRow() const
{
    return ui_->taskList->selectedRow();
}

void MainWindow::newTask()
{
    saveCheckStates();
    {
        TaskDialog dialog(this);
        applyLink3Style(dialog);
        dialog.exec();
    }
    loadTaskList();
}

void MainWindow::editSelectedTask()
{
    saveCheckStates();
    const int row = selectedRow();
    if (row < 0)
        return;
    {
        TaskDialog dialog(this);
        dialog.loadTask(model_->rows().at(row).key);
        applyLink3Style(dialog);
        dialog.exec();
    }
    loadTaskList();
}

void MainWindow::deleteSelectedTask()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Check marks changed since the last write would be lost by the reload.
    saveCheckStates();
    TaskStore::deleteTask(model_->rows().at(row).key);
    loadTaskList();
}

void MainWindow::toggleHideCompleted()
{
    try {
        saveCheckStates();
    } catch (const AppError &) {
        ui_->hideCompletedAction->setChecked(!ui_->hideCompletedAction->isChecked());
        throw;
    }
    loadTaskList();
}

void MainWindow::showSummary()
{
    // The summary shows what is stored, so the check marks are stored first.
    saveCheckStates();
    SummaryWindow summary(this);
    summary.exec();
}

void MainWindow::showSchedule()
{
    {
        ScheduleDialog schedule(this);
        schedule.exec();
    }
    loadReminderSchedule();
}

void MainWindow::loadReminderSchedule()
{
    const Settings::PopUpSchedule schedule = Settings::readPopUpSchedule(5);
    reminder_->apply(schedule.intervalMinutes, schedule.enabled);
}

void MainWindow::restoreFromTray()
{
    show();
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::loadBranding()
{
    const QString iniPath = dataFolder() + QStringLiteral("i.ini");
    const bool extracted = extractBrandingBlock(programFile(), iniPath);
    const BrandingSettings branding = extracted ? readBrandingSettings(iniPath, font().family())
                                                : defaultBrandingSettings(font().family());
    setWindowTitle(branding.title);
    link1Url_ = branding.links[0].address;
    link2Url_ = branding.links[1].address;
    link3Url_ = branding.links[2].address;
    applyLinkStyle(*ui_->link1Label, branding.links[0]);
    applyLinkStyle(*ui_->link2Label, branding.links[1]);
    applyLinkStyle(*link3Style_, branding.links[2]);
    ui_->link1Label->move(branding.links[0].left, branding.links[0].top);
    ui_->link2Label->move(branding.links[1].left, branding.links[1].top);
    link3Style_->move(branding.links[2].left, branding.links[2].top);
}

void MainWindow::applyLink3Style(TaskDialog &dialog) const
{
    LinkLabel *link = dialog.link3Label();
    link->setText(link3Style_->text());
    link->setFont(link3Style_->font());
    link->setPalette(link3Style_->palette());
    link->adjustSize();
    link->move(link3Style_->pos());
    dialog.setLink3Url(link3Url_);
}

void MainWindow::openLink1()
{
    openAddress(link1Url_);
}

void MainWindow::openLink2()
{
    openAddress(link2Url_);
}

QString MainWindow::tipForRow(int row) const
{
    if (row < 0 || row >= model_->rows().size())
        return {};
    const QString key = model_->rows().at(row).key;
    if (!TaskStore::detailsExist(key))
        return {};
    // A tip is a glance at the details: an unreadable file shows none.
    const std::optional<QByteArray> details = tryReadFileBytes(TaskStore::detailsPath(key));
    if (!details)
        return {};
    QString text = editorTextFromFile(*details);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.size() > kMaxTipLength)
        text.truncate(kMaxTipLength);
    return text;
}

void MainWindow::showContextMenu(const QPoint &position)
{
    contextMenu_->popup(ui_->taskList->viewport()->mapToGlobal(position));
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A minimised window lives on as its tray icon; where the desktop has no
    // notification area it stays an ordinary minimised window.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_->isShown())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                hide();
        });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (endingNow_) {
        event->accept();
        return;
    }
    if (!MessageBox::confirm(QStringLiteral("Are you sure you want to quit?"))) {
        event->ignore();
        return;
    }
    if (!runReportingErrors([this] { saveBeforeClosing(); })) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void MainWindow::endNow()
{
    try {
        saveCheckStates();
    } catch (const AppError &) {
        // No one is there to read a message now.
    }
    tray_->remove();
    endingNow_ = true; // the application's quit closes this window without a question
    emit closed();
}

void MainWindow::saveBeforeClosing()
{
    saveCheckStates();
    tray_->remove();
}

void MainWindow::commitData(QSessionManager &manager)
{
    if (manager.allowsInteraction()) {
        const bool quit = MessageBox::confirm(QStringLiteral("Are you sure you want to quit?"));
        manager.release();
        if (!quit) {
            manager.cancel();
            return;
        }
    }
    runReportingErrors([this] { saveCheckStates(); });
}
