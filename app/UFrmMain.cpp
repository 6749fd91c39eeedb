/*
 * Runs the main window: it shows the stored tasks in a table and carries out the commands on them.
 * Check marks change in the model alone, so commands call SaveCheckStates() before LoadTaskList()
 * builds the rows anew from the store. Menu actions, links, the tray icon and the reminder reach
 * their handlers through Guard, while event handlers use Guarded, whose result tells closeEvent()
 * whether closing may go on. The third link has no place in this window; its look is held here and
 * copied to each task dialog.
 */
#include "app/UFrmMain.h"

#include "ui_FrmMain.h"

#include "app/DetailsTip.h"
#include "app/HotTrack.h"
#include "app/PopUpReminder.h"
#include "app/TaskListModel.h"
#include "app/TrayIcon.h"
#include "dialogs/Guard.h"
#include "dialogs/LinkLabel.h"
#include "dialogs/MessageBox.h"
#include "dialogs/Pictures.h"
#include "dialogs/UFrmSchedule.h"
#include "dialogs/UFrmSummary.h"
#include "dialogs/UFrmTask.h"
#include "store/AppError.h"
#include "store/Branding.h"
#include "store/FileIo.h"
#include "store/ProgramFolder.h"
#include "store/Settings.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// The check box and priority columns take 75 + 50 = 125 of these pixels, which leaves 20 beside
// the title.
constexpr int kTitleColumnMargin = 145;
constexpr int kMinimumTitleWidth = 60;
// Tips show at most this much of a task's details.
constexpr qsizetype kMaxTipLength = 1023;

// Rows show selection, not a frame around the one cell that has the focus.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The view marks the current cell in the option's state; clearing the flag there changes the
    // drawing only, not the keyboard focus.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

// A positive size is in points and a negative one in pixels, so -11 gives 11 pixels; 0 keeps the
// font's default size. The label is resized last because its size depends on both text and font.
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
    label.setColor(style.color);
    label.setFont(font);
    label.adjustSize();
}

} // namespace

TFrmMain::TFrmMain(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::FrmMain>()), link3Holder_(std::make_unique<LinkLabel>())
{
    ui->setupUi(this);
    const QIcon programIcon = ProgramIcon();
    setWindowIcon(programIcon);

    model_ = new TaskListModel(this);
    QTableView *list = ui->TodoList;
    // The model comes before the column settings below, since a table without one has no columns
    // to size or hide.
    list->setModel(model_);
    list->setItemDelegate(new RowDelegate(list));
    list->setMouseTracking(true);
    list->horizontalHeader()->setSectionsClickable(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setColumnWidth(TaskListModel::CompletedColumn, 75);
    list->setColumnWidth(TaskListModel::PriorityColumn, 50);
    list->setColumnHidden(TaskListModel::KeyColumn, true);
    // Both objects are watched because the list itself gets key presses and resizes, while double
    // clicks arrive at its viewport.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    new HotTrack(list);
    tip_ = new DetailsTip(list, [this](int row) { return TipForRow(row); });

    // A radio item that can also be switched off again.
    auto *viewGroup = new QActionGroup(this);
    viewGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    viewGroup->addAction(ui->HideCompletedTasks1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({ui->asks2, ui->EditTask2, ui->DeleteTask2});
    connect(list, &QWidget::customContextMenuRequested, this, &TFrmMain::TodoListContextMenu);

    connect(ui->NewTask1, &QAction::triggered, this, Guard(this, &TFrmMain::NewTask1Click));
    connect(ui->asks2, &QAction::triggered, this, Guard(this, &TFrmMain::NewTask1Click));
    connect(ui->EditTask1, &QAction::triggered, this, Guard(this, &TFrmMain::EditTask1Click));
    connect(ui->EditTask2, &QAction::triggered, this, Guard(this, &TFrmMain::EditTask1Click));
    connect(ui->DeleteTask1, &QAction::triggered, this, Guard(this, &TFrmMain::DeleteTask1Click));
    connect(ui->DeleteTask2, &QAction::triggered, this, Guard(this, &TFrmMain::DeleteTask1Click));
    connect(ui->HideCompletedTasks1, &QAction::triggered, this, Guard(this, &TFrmMain::HideCompletedTasks1Click));
    connect(ui->Summary1, &QAction::triggered, this, Guard(this, &TFrmMain::Summary1Click));
    connect(ui->Schedule1, &QAction::triggered, this, Guard(this, &TFrmMain::Schedule1Click));
    connect(ui->Link1, &LinkLabel::clicked, this, Guard(this, &TFrmMain::Link1Click));
    connect(ui->Link2, &LinkLabel::clicked, this, Guard(this, &TFrmMain::Link2Click));
    // Connected without Guard, as CommitData() guards its own saving. The session manager is
    // passed by reference, so the slot has to run during the signal.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TFrmMain::CommitData);

    tray_ = new TrayIcon(programIcon, QStringLiteral("Todo List"), this);
    connect(tray_, &TrayIcon::doubleClicked, this, Guard(this, &TFrmMain::Restore));
    Timer1 = new PopUpReminder(this);
    connect(Timer1, &PopUpReminder::timeout, this, Guard(this, &TFrmMain::Restore));

    centreOnScreen();
    list->setFocus();
    // Comes last because FormCreate() uses the tray icon and the reminder made above.
    Guarded([this] { FormCreate(); });
}

// Defined here, where Ui::FrmMain is a complete type, as unique_ptr needs in order to delete it.
TFrmMain::~TFrmMain() = default;

// An exception ends the sequence: when reading the tasks throws, the schedule and the branding are
// not loaded either.
void TFrmMain::FormCreate()
{
    tray_->add();
    // The holder only carries the third link's look for the task dialogs.
    link3Holder_->setText(QString());
    link3Holder_->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    link3Holder_->setPalette(QPalette());
    link3Holder_->move(0, 0);
    LoadTaskList();
    LoadPopUpSchedule();
    LoadBranding();
}

// Centres a fixed 533 by 479 frame, whatever the window's real size. An available area of 1920 by
// 1040 at the origin puts the top left corner at (693, 280). Without a screen the position is left
// alone.
void TFrmMain::centreOnScreen()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), QSize(533, 479));
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Replaces all rows with what is stored, so marks not yet written are lost unless the caller saves
// them first.
void TFrmMain::LoadTaskList()
{
    const bool hideCompleted = ui->HideCompletedTasks1->isChecked();
    QList<TaskRow> rows;
    const QStringList keys = TaskStore::EnumerateTasks();
    rows.reserve(keys.size());
    for (const QString &key : keys) {
        const TaskRecord task = TaskStore::ReadTask(key);
        // Hidden tasks never enter the model. Row numbers therefore count shown tasks only, and
        // SaveCheckStates() leaves the hidden ones untouched.
        if (hideCompleted && task.completed)
            continue;
        rows.append({task.completed, task.priority, task.title, key});
    }
    model_->setRows(std::move(rows));
}

// Writes every row, changed or not. An exception passes to the caller, which then skips its
// reload, so the marks stay in the list; rows before the failing one are already written.
void TFrmMain::SaveCheckStates()
{
    for (const TaskRow &row : model_->rows())
        TaskStore::SetCompleted(row.key, row.checked);
}

// Returns -1 when nothing is selected, which callers must check before using it as an index into
// the model's rows.
int TFrmMain::selectedRow() const
{
    const QModelIndexList rows = ui->TodoList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TFrmMain::NewTask1Click()
{
    SaveCheckStates();
    {
        // The inner block destroys the dialog before the list is read again. The reload follows
        // however the dialog was closed.
        TFrmTask dialog(this);
        ApplyLink3(dialog);
        dialog.exec();
    }
    LoadTaskList();
}

void TFrmMain::EditTask1Click()
{
    SaveCheckStates();
    const int row = selectedRow();
    if (row < 0)
        return;
    {
        TFrmTask dialog(this);
        // The key is looked up while the rows are still those the index was taken from; saving the
        // marks does not alter them.
        dialog.LoadTask(model_->rows().at(row).key);
        ApplyLink3(dialog);
        dialog.exec();
    }
    LoadTaskList();
}

void TFrmMain::DeleteTask1Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Check marks changed since the last write would be lost by the reload.
    SaveCheckStates();
    TaskStore::DeleteTask(model_->rows().at(row).key);
    LoadTaskList();
}

void TFrmMain::HideCompletedTasks1Click()
{
    try {
        SaveCheckStates();
    } catch (const AppError &) {
        // The action has already switched by the time it is triggered, so a failed save switches
        // it back to match the unchanged list. setChecked() does not emit triggered(), so this
        // handler is not run again.
        ui->HideCompletedTasks1->setChecked(!ui->HideCompletedTasks1->isChecked());
        throw;
    }
    LoadTaskList();
}

void TFrmMain::Summary1Click()
{
    // The summary shows what is stored, so the check marks are stored first.
    SaveCheckStates();
    TFrmSummary summary(this);
    summary.exec();
}

void TFrmMain::Schedule1Click()
{
    {
        TFrmSchedule schedule(this);
        schedule.exec();
    }
    // Runs even when the dialog was cancelled; PopUpReminder::apply() lets a running countdown go
    // on if the interval is unchanged.
    LoadPopUpSchedule();
}

void TFrmMain::LoadPopUpSchedule()
{
    const Settings::PopUpSchedule schedule = Settings::ReadPopUpSchedule(5);
    Timer1->apply(schedule.intervalMinutes, schedule.enabled);
}

// Serves both the tray icon and the reminder. The window may be hidden as well as minimised (see
// changeEvent), so it is shown first and then brought back to normal size.
void TFrmMain::Restore()
{
    show();
    showNormal();
    raise();
    activateWindow();
}

void TFrmMain::LoadBranding()
{
    const QString iniPath = ProgramFolder() + QStringLiteral("i.ini");
    // Without a branding block the defaults are used, and an i.ini already in the folder is not
    // read.
    const bool extracted = ExtractBrandingBlock(ProgramFile(), iniPath);
    const BrandingSettings branding = extracted ? ReadBrandingSettings(iniPath, font().family())
                                                : DefaultBrandingSettings(font().family());
    setWindowTitle(branding.title);
    Link1Url = branding.links[0].address;
    Link2Url = branding.links[1].address;
    Link3Url = branding.links[2].address;
    applyLinkStyle(*ui->Link1, branding.links[0]);
    applyLinkStyle(*ui->Link2, branding.links[1]);
    applyLinkStyle(*link3Holder_, branding.links[2]);
    ui->Link1->move(branding.links[0].left, branding.links[0].top);
    ui->Link2->move(branding.links[1].left, branding.links[1].top);
    link3Holder_->move(branding.links[2].left, branding.links[2].top);
}

// Needed for each new dialog before exec(), as every dialog comes with a label of its own. The
// label is resized once it has its text and font.
void TFrmMain::ApplyLink3(TFrmTask &dialog) const
{
    LinkLabel *link = dialog.Link3();
    link->setText(link3Holder_->text());
    link->setFont(link3Holder_->font());
    link->setPalette(link3Holder_->palette());
    link->adjustSize();
    link->move(link3Holder_->pos());
    dialog.SetLink3Url(Link3Url);
}

void TFrmMain::Link1Click()
{
    OpenAddress(Link1Url);
}

void TFrmMain::Link2Click()
{
    OpenAddress(Link2Url);
}

QString TFrmMain::TipForRow(int row) const
{
    if (row < 0 || row >= model_->rows().size())
        return {};
    const QString key = model_->rows().at(row).key;
    if (!TaskStore::DetailsExist(key))
        return {};
    // A tip is a glance at the details: an unreadable file shows none.
    const std::optional<QByteArray> details = TryReadFileBytes(TaskStore::DetailsPath(key));
    if (!details)
        return {};
    QString text = EditorTextFromFile(*details);
    // Only one line end goes, and before the length is checked: 1023 characters and a final
    // newline are shown whole.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.size() > kMaxTipLength)
        text.truncate(kMaxTipLength);
    return text;
}

void TFrmMain::TodoListContextMenu(const QPoint &position)
{
    // A scroll area reports the position in its viewport's coordinates; mapping from the list
    // itself would be off by the header.
    PopupMenu1->popup(ui->TodoList->viewport()->mapToGlobal(position));
}

// A list 533 pixels wide gives a title of 388; below 205 the title stays at 60.
void TFrmMain::FormResize()
{
    const int width = ui->TodoList->width() - kTitleColumnMargin;
    ui->TodoList->setColumnWidth(TaskListModel::TitleColumn, qMax(width, kMinimumTitleWidth));
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->TodoList) {
        if (event->type() == QEvent::Resize) {
            // The event still goes on to the base class below, unlike the key press and double
            // click, which end here so that the table does not act on them too.
            FormResize();
        } else if (event->type() == QEvent::KeyPress
                   && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            Guarded([this] { DeleteTask1Click(); });
            return true;
        }
    } else if (watched == ui->TodoList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { EditTask1Click(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A minimised window lives on as its tray icon; where the desktop has no
    // notification area it stays an ordinary minimised window.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_->isShown())
        QTimer::singleShot(0, this, [this] {
            // Hiding waits until the state change has been handled, and by then the window may
            // have been restored, so the state is checked again.
            if (isMinimized())
                hide();
        });
}

// The window stays open if the user declines or FormClose() fails, so closed() is emitted only
// once the check marks are stored.
void TFrmMain::closeEvent(QCloseEvent *event)
{
    if (!MessageBox::Confirm(QStringLiteral("Are you sure you want to quit?"))) {
        event->ignore();
        return;
    }
    if (!Guarded([this] { FormClose(); })) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void TFrmMain::FormClose()
{
    // Saved before the icon goes: if this throws, the window stays open and still has its tray
    // icon.
    SaveCheckStates();
    tray_->remove();
}

// At the end of the session the question is asked only where the session manager allows it;
// otherwise the marks are saved without asking. The window is not closed here.
void TFrmMain::CommitData(QSessionManager &manager)
{
    if (manager.allowsInteraction()) {
        const bool quit = MessageBox::Confirm(QStringLiteral("Are you sure you want to quit?"));
        // Gives up the right to interact as soon as the answer is in, so that other programs can
        // ask their own questions.
        manager.release();
        if (!quit) {
            manager.cancel();
            return;
        }
    }
    Guarded([this] { SaveCheckStates(); });
}
