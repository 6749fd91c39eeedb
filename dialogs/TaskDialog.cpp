#include "dialogs/TaskDialog.h"

#include "ui_TaskDialog.h"

#include "widgets/DueCalendar.h"
#include "widgets/DueText.h"
#include "widgets/ErrorBox.h"
#include "widgets/LinkLabel.h"
#include "widgets/MessageBox.h"
#include "widgets/Icons.h"
#include "widgets/PlainTextWrap.h"
#include "widgets/PriorityNames.h"
#include "widgets/RepeatText.h"
#include "dialogs/RepeatDialog.h"
#include "store/Recurrence.h"
#include "store/DueTime.h"
#include "store/Settings.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// Above OK and Cancel, the room the .ui gives the distributor's link.
constexpr int kButtonsTopBelowLink = 21;

// Blanks and control characters around the title do not count.
bool isBlankTitle(const QString &title)
{
    for (QChar c : title) {
        if (c.unicode() > ' ')
            return false;
    }
    return true;
}

} // namespace

TaskDialog::TaskDialog(const TaskStore &store, const Settings &settings, Save save, QWidget *parent)
    : ModalDialog(parent, kFixedDialogFlags), store_(store), settings_(settings), save_(std::move(save)),
      ui_(std::make_unique<Ui::TaskDialog>())
{
    ui_->setupUi(this);
    // In the order of Priorities::kAll, which the item's index stands for.
    for (const Priority priority : Priorities::kAll)
        ui_->priorityCombo->addItem(priorityDisplayName(priority));
    addAcceptAndCancel(ui_->okButton, okIcon(), ui_->cancelButton, [this] { saveTask(); });
    keepEscapeIn(ui_->detailsEdit);
    // Heard with its label and its own text: "Task Status, Completed". A
    // label relation would make screen readers say the label alone.
    ui_->completedCheck->setAccessibleName(ui_->statusLabel->text() + QStringLiteral(", ")
                                           + ui_->completedCheck->text());
    // The distributor's link comes after the dialog's own controls.
    setTabOrder(ui_->wordWrapCheck, ui_->link3Label);
    // Where the screen is too small for the whole form, Tab scrolls it to the
    // control it reaches, also from the buttons below it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && ui_->formPage->isAncestorOf(now))
            ui_->formScroller->ensureWidgetVisible(now);
    });
    connect(ui_->wordWrapCheck, &QCheckBox::toggled, this, reportingErrors(this, &TaskDialog::applyWordWrap));
    ui_->dueEdit->setDisplayFormat(DueText::editorFormat());
    ui_->dueEdit->setCalendarWidget(new DueCalendar(ui_->dueEdit));
    // Its text box, where the caret is, is named as the editor is.
    if (auto *text = ui_->dueEdit->findChild<QLineEdit *>())
        text->setAccessibleName(ui_->dueEdit->accessibleName());
    connect(ui_->dueCheck, &QCheckBox::toggled, this, [this](bool due) {
        ui_->dueEdit->setEnabled(due);
        dueEdited_ = true;
        // A repeat goes with its due.
        ui_->repeatCombo->setEnabled(due);
        if (!due)
            chooseRepeat(std::nullopt);
    });
    connect(ui_->repeatCombo, &QComboBox::activated, this, [this](int index) {
        runReportingErrors([this, index] { repeatChosen(index); });
    });
    connect(ui_->dueEdit, &QDateTimeEdit::dateTimeChanged, this, [this] { dueEdited_ = true; });
    showDue(std::nullopt);
    showRepeat(std::nullopt);
    ui_->titleEdit->setFocus();
    runReportingErrors([this] { loadWordWrap(); });
}

TaskDialog::~TaskDialog() = default;

LinkLabel *TaskDialog::link3Label() const
{
    return ui_->link3Label;
}

void TaskDialog::setLinkStyle(const LinkStyle &style)
{
    ui_->link3Label->setStyle(style);
    // A link without a text shows nothing: the panel shrinks to the buttons.
    QMargins margins = ui_->buttonLayout->contentsMargins();
    margins.setTop(style.text.isEmpty() ? margins.bottom() : kButtonsTopBelowLink);
    ui_->buttonLayout->setContentsMargins(margins);
}

QSize TaskDialog::wholeSize() const
{
    // The form scrolls rather than shrink: whole, it needs its page's room
    // above the button panel's.
    const QSize page = ui_->formPage->minimumSizeHint();
    const QSize panel = ui_->buttonPanel->minimumSizeHint();
    return ModalDialog::wholeSize().expandedTo(
        QSize(qMax(page.width(), panel.width()), page.height() + panel.height()));
}

void TaskDialog::loadWordWrap()
{
    ui_->wordWrapCheck->setChecked(settings_.readWordWrap());
}

void TaskDialog::saveWordWrap()
{
    settings_.writeWordWrap(ui_->wordWrapCheck->isChecked());
}

void TaskDialog::applyWordWrap()
{
    setPlainTextWrap(ui_->detailsEdit, ui_->wordWrapCheck->isChecked());
}

void TaskDialog::loadTask(const QString &key)
{
    taskKey_ = key;
    const TaskRecord task = store_.readTask(key);
    ui_->titleEdit->setText(task.title);
    ui_->completedCheck->setChecked(task.completed);
    // A name matching none of them, in any letter case, leaves the box blank.
    const std::optional<Priority> priority = Priorities::read(task.priority);
    ui_->priorityCombo->setCurrentIndex(priority ? int(*priority) : -1);
    // A task whose details file has gone (a file deleted by hand, one that a
    // sync tool has not brought yet) opens with empty details.
    showDue(task.due);
    showRepeat(task.repeat);
    ui_->detailsEdit->setPlainText(TextLines::editorTextFromFile(store_.readDetails(key)));
    // A screen reader reads the line the caret is on as the field takes the
    // focus: the first.
    ui_->detailsEdit->moveCursor(QTextCursor::Start);
    const bool isCopy = TaskStore::isConflictCopy(key);
    ui_->conflictNote->setVisible(isCopy);
    setAccessibleDescription(isCopy ? ui_->conflictNote->text() : QString());
}

void TaskDialog::saveTask()
{
    if (isBlankTitle(ui_->titleEdit->text())) {
        MessageBox::information(tr("Please, enter a task title!"));
        ui_->titleEdit->setFocus();
        setModalResult(0);
        return;
    }
    try {
        TaskRecord edited{taskKey_, ui_->titleEdit->text(), ui_->completedCheck->isChecked(), chosenPriorityText(),
                          chosenDueText()};
        edited.repeat = chosenRepeat();
        const QString saved = save_(edited, plainTextAsShown(ui_->detailsEdit));
        // A kept conflict copy is its task from now on.
        if (saved != taskKey_ && !taskKey_.isEmpty())
            ui_->conflictNote->hide();
        taskKey_ = saved;
    } catch (...) {
        // The dialog stays open with everything typed, to try again or cancel.
        setModalResult(0);
        throw;
    }
}

// A blank box writes an empty priority, as the file then has no known one.
QString TaskDialog::chosenPriorityText() const
{
    const int index = ui_->priorityCombo->currentIndex();
    return index >= 0 ? Priorities::nameOf(Priorities::kAll.at(index)) : QString();
}

// A task without a due offers tomorrow at the hour a day's due comes.
void TaskDialog::showDue(const std::optional<QString> &stored)
{
    storedDue_ = stored;
    const std::optional<QDateTime> due = stored ? DueTime::read(*stored) : std::nullopt;
    const QDateTime offered(QDate::currentDate().addDays(1), QTime(DueTime::kDayComesAtHour, 0));
    ui_->dueCheck->setChecked(due.has_value());
    ui_->dueEdit->setDateTime(due.value_or(offered));
    ui_->dueEdit->setEnabled(due.has_value());
    dueEdited_ = false;
}

// The presets, then the rule the task has when it is none of them, then the
// custom editor. An item's data is the rule it stands for (none for Never);
// the custom editor's is empty.
void TaskDialog::showRepeat(const std::optional<QString> &stored)
{
    storedRepeat_ = stored;
    repeatEdited_ = false;
    ui_->repeatCombo->setEnabled(ui_->dueCheck->isChecked());
    chooseRepeat(stored);
    repeatEdited_ = false;
}

void TaskDialog::chooseRepeat(const std::optional<QString> &rule)
{
    QComboBox *box = ui_->repeatCombo;
    box->clear();
    box->addItem(tr("Never"), QVariant());
    const std::pair<Recurrence::Preset, const char *> presets[] = {
        {Recurrence::Preset::EveryDay, QT_TR_NOOP("Every day")},
        {Recurrence::Preset::EveryWeekday, QT_TR_NOOP("Every weekday")},
        {Recurrence::Preset::EveryWeek, QT_TR_NOOP("Every week")},
        {Recurrence::Preset::EveryMonth, QT_TR_NOOP("Every month")},
        {Recurrence::Preset::EveryYear, QT_TR_NOOP("Every year")}};
    for (const auto &[preset, name] : presets)
        box->addItem(tr(name), Recurrence::fromPreset(preset).text());
    int chosen = 0;
    if (rule) {
        const std::optional<Recurrence> read = Recurrence::read(*rule);
        const int preset = read && read->preset() ? box->findData(Recurrence::fromPreset(*read->preset()).text()) : -1;
        if (preset >= 0 && read->text() == box->itemData(preset).toString()) {
            chosen = preset;
        } else {
            box->addItem(read ? tr("Custom: %1").arg(RepeatText::describe(*read)) : tr("A rule that cannot be read"),
                         *rule);
            chosen = box->count() - 1;
        }
    }
    box->addItem(tr("Custom…"), QString());
    box->setCurrentIndex(chosen);
    repeatEdited_ = true;
}

void TaskDialog::repeatChosen(int index)
{
    if (index != ui_->repeatCombo->count() - 1) {
        repeatEdited_ = true;
        return;
    }
    // The custom editor starts from the rule shown before, or from a week on
    // the due's own day.
    const std::optional<QString> before = chosenRepeat();
    const std::optional<Recurrence> rule = before ? Recurrence::read(*before) : std::nullopt;
    Recurrence::Parts parts = rule && rule->parts() ? *rule->parts() : Recurrence::Parts{};
    RepeatDialog custom(parts, ui_->dueEdit->date(), this);
    if (custom.exec() == QDialog::Accepted) {
        if (const std::optional<Recurrence> made = Recurrence::fromParts(custom.parts())) {
            chooseRepeat(made->text());
            return;
        }
    }
    chooseRepeat(before);
}

std::optional<QString> TaskDialog::chosenRepeat() const
{
    if (!repeatEdited_)
        return storedRepeat_;
    const QVariant rule = ui_->repeatCombo->currentData();
    return rule.isNull() ? std::nullopt : std::optional(rule.toString());
}

std::optional<QString> TaskDialog::chosenDueText() const
{
    if (!dueEdited_)
        return storedDue_;
    if (!ui_->dueCheck->isChecked())
        return std::nullopt;
    return DueTime::text(ui_->dueEdit->dateTime());
}

void TaskDialog::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    ui_->titleEdit->setFocus();
    ui_->titleEdit->selectAll();
}

void TaskDialog::aboutToClose()
{
    saveWordWrap();
}
