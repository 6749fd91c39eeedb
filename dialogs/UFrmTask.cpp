/*
 * Edits one task in a form: LoadTask copies a stored task into the controls, and SaveTask writes
 * them back under the key in taskFileName_. An empty key means a task that has not been saved yet.
 * Word wrap belongs to the settings and not to the task, so it is read in the constructor and
 * written in formClose.
 */
#include "dialogs/UFrmTask.h"

#include "ui_FrmTask.h"

#include "dialogs/Guard.h"
#include "dialogs/LinkLabel.h"
#include "dialogs/MessageBox.h"
#include "dialogs/Pictures.h"
#include "dialogs/TextBox.h"
#include "store/Settings.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"

namespace {

// Blanks and control characters around the title do not count.
bool isBlankTitle(const QString &title)
{
    for (QChar c : title) {
        // A space or a tab does not count, a no-break space (U+00A0) does. An empty title never
        // gets here and is blank.
        if (c.unicode() > ' ')
            return false;
    }
    return true;
}

} // namespace

TFrmTask::TFrmTask(QWidget *parent)
    : ModalDialog(parent, kFixedDialogFlags),
      ui(std::make_unique<Ui::FrmTask>())
{
    ui->setupUi(this);
    setFixedSize(647, 436);
    ui->BitBtn1->setIcon(OkPicture());
    ui->BitBtn2->setIcon(CancelPicture());
    addResultButton(ui->BitBtn1, QDialog::Accepted, [this] { SaveTask(); });
    addResultButton(ui->BitBtn2, kCancelResult);
    keepEscapeIn(ui->Memo1);
    connect(ui->CheckBox2, &QCheckBox::toggled, this, Guard(this, &TFrmTask::CheckBox2Click));
    connect(ui->Link3, &LinkLabel::clicked, this, Guard(this, &TFrmTask::Link3Click));
    ui->Edit1->setFocus();
    // Comes after the connection of CheckBox2, so that checking the box here also wraps the text.
    Guarded([this] { LoadWordWrap(); });
}

TFrmTask::~TFrmTask() = default;

LinkLabel *TFrmTask::Link3() const
{
    return ui->Link3;
}

void TFrmTask::LoadWordWrap()
{
    ui->CheckBox2->setChecked(Settings::ReadWordWrap());
}

void TFrmTask::SaveWordWrap()
{
    Settings::WriteWordWrap(ui->CheckBox2->isChecked());
}

void TFrmTask::CheckBox2Click()
{
    ApplyWrapMode(ui->Memo1, ui->CheckBox2->isChecked());
}

void TFrmTask::LoadTask(const QString &key)
{
    taskFileName_ = key;
    const TaskRecord task = TaskStore::ReadTask(key);
    ui->Edit1->setText(task.title);
    ui->CheckBox1->setChecked(task.completed);
    // The match covers the whole text and ignores letter case; a priority not in the list gives
    // -1, which selects no row.
    ui->ComboBox1->setCurrentIndex(ui->ComboBox1->findText(task.priority, Qt::MatchFixedString));
    // A task whose details file has gone (an interrupted save, a file deleted
    // by hand) opens with empty details rather than never again.
    const QByteArray details = TaskStore::DetailsMissing(key) ? QByteArray() : TaskStore::ReadDetails(key);
    ui->Memo1->setPlainText(EditorTextFromFile(details));
}

void TFrmTask::SaveTask()
{
    if (isBlankTitle(ui->Edit1->text())) {
        MessageBox::Information(QStringLiteral("Please, enter a task title!"));
        ui->Edit1->setFocus();
        // Takes back the button's result, so that the dialog stays open.
        setModalResult(0);
        return;
    }
    // The new key is kept before the write, so another try after a failed one uses the same key.
    if (taskFileName_.isEmpty())
        taskFileName_ = TaskStore::NewKey();
    TaskStore::WriteTask({taskFileName_, ui->Edit1->text(), ui->CheckBox1->isChecked(),
                          ui->ComboBox1->currentText(), TextBoxText(ui->Memo1)});
}

void TFrmTask::Link3Click()
{
    // The address is read at the click, so it can be set at any time before.
    OpenAddress(link3Url_);
}

void TFrmTask::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    ui->Edit1->setFocus();
    ui->Edit1->selectAll();
}

void TFrmTask::formClose()
{
    SaveWordWrap();
}
