/*
 * Lets the user pick a pop-up interval from a fixed list and stores it. A row of the combo box is
 * an index into ChoiceMinutes(), so both must keep the same order.
 */
#include "dialogs/UFrmSchedule.h"

#include "ui_FrmSchedule.h"

#include "dialogs/Guard.h"
#include "dialogs/Pictures.h"
#include "store/Settings.h"

TFrmSchedule::TFrmSchedule(QWidget *parent)
    : ModalDialog(parent, kFixedDialogFlags),
      ui(std::make_unique<Ui::FrmSchedule>())
{
    ui->setupUi(this);
    setFixedSize(354, 103);
    ui->BitBtn1->setIcon(OkPicture());
    ui->BitBtn2->setIcon(CancelPicture());
    addResultButton(ui->BitBtn1, QDialog::Accepted, [this] { BitBtn1Click(); });
    addResultButton(ui->BitBtn2, kCancelResult);
    Guarded([this] { FormCreate(); });
}

TFrmSchedule::~TFrmSchedule() = default;

const QList<int> &TFrmSchedule::ChoiceMinutes()
{
    static const QList<int> minutes{0, 15, 30, 60, 360, 720, 1440};
    return minutes;
}

void TFrmSchedule::FormCreate()
{
    const int stored = Settings::ReadPopUpInterval(0);
    // An interval not in the list, such as 45, gives -1 and so falls back to row 0; 60 gives row
    // 3.
    ui->ComboBox1->setCurrentIndex(qMax(0, int(ChoiceMinutes().indexOf(stored))));
}

void TFrmSchedule::BitBtn1Click()
{
    const int row = ui->ComboBox1->currentIndex();
    // Row 0 writes 0 and false, row 2 writes 30 and true.
    Settings::WritePopUpSchedule(ChoiceMinutes().value(row), row != 0);
}

void TFrmSchedule::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    ui->BitBtn1->setFocus();
}
