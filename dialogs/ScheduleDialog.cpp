/*
 * Fills the combo box from the stored interval when built and writes the chosen one back when OK
 * is clicked. Rows of the combo box match choiceMinutes() by position, so the two must keep the
 * same order and length.
 */
#include "dialogs/ScheduleDialog.h"

#include "ui_ScheduleDialog.h"

#include "widgets/ErrorBox.h"
#include "widgets/Icons.h"
#include "widgets/MessageBox.h"
#include "store/Settings.h"

ScheduleDialog::ScheduleDialog(const Settings &settings, QWidget *parent)
    : ModalDialog(parent, kFixedDialogFlags), settings_(settings), ui_(std::make_unique<Ui::ScheduleDialog>())
{
    ui_->setupUi(this);
    addAcceptAndCancel(ui_->okButton, okIcon(), ui_->cancelButton, [this] { saveSchedule(); });
    runReportingErrors([this] { showStoredInterval(); });
}

// Defined here, where Ui::ScheduleDialog is complete, as unique_ptr needs for deleting it.
ScheduleDialog::~ScheduleDialog() = default;

const QList<int> &ScheduleDialog::choiceMinutes()
{
    static const QList<int> minutes{0, 15, 30, 60, 360, 720, 1440};
    return minutes;
}

void ScheduleDialog::showStoredInterval()
{
    const int stored = settings_.readPopUpInterval(0);
    // A stored 60 selects row 3; a value not in the list, such as 45, gives -1 and so row 0.
    ui_->intervalCombo->setCurrentIndex(qMax(0, int(choiceMinutes().indexOf(stored))));
}

void ScheduleDialog::saveSchedule()
{
    const int row = ui_->intervalCombo->currentIndex();
    // Row 0 writes 0 minutes and false; row 3 writes 60 and true.
    settings_.writePopUpSchedule(choiceMinutes().value(row), row != 0);
    // A reminder is of little use if it ends with the session: asked once.
    if (row != 0 && !settings_.readStartAtLogIn())
        settings_.writeStartAtLogIn(
            MessageBox::confirm(tr("Start Todo List when you log in, so that reminders keep coming?")));
}

void ScheduleDialog::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    ui_->okButton->setFocus();
}
