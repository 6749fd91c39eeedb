/*
 * Shows a report of the stored tasks in a text box and writes the box's text, with the user's
 * edits, to a file of their choice. The constructor builds the report last, when the controls are
 * set up and connected. An event filter on the button panel moves the buttons whenever the panel
 * changes its width or height.
 */
#include "dialogs/UFrmSummary.h"

#include "ui_FrmSummary.h"

#include "dialogs/FileDialog.h"
#include "dialogs/Guard.h"
#include "dialogs/Pictures.h"
#include "dialogs/TextBox.h"
#include "store/FileIo.h"
#include "store/SummaryReport.h"
#include "store/TextLines.h"

#include <QEvent>

namespace {

// Distances of the buttons' left edges from the panel's right edge.
constexpr int kSaveFromRight = 169;
constexpr int kCloseFromRight = 83;

} // namespace

TFrmSummary::TFrmSummary(QWidget *parent)
    : ModalDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::FrmSummary>())
{
    ui->setupUi(this);
    ui->BitBtn1->setIcon(SavePicture());
    ui->BitBtn2->setIcon(CancelPicture());
    addResultButton(ui->BitBtn1, QDialog::Accepted, [this] { BitBtn1Click(); });
    addResultButton(ui->BitBtn2, kCancelResult);
    keepEscapeIn(ui->Memo1);
    ui->Panel1->installEventFilter(this);
    connect(ui->CheckBox2, &QCheckBox::toggled, this, Guard(this, &TFrmSummary::CheckBox2Click));
    ui->Memo1->setFocus();
    Guarded([this] { BuildSummary(); });
}

TFrmSummary::~TFrmSummary() = default;

void TFrmSummary::BuildSummary()
{
    // Receives what BuildSummaryReport hands out besides its result; after a failure this is what
    // the box shows.
    QByteArray partial;
    try {
        ui->Memo1->setPlainText(EditorTextFromFile(BuildSummaryReport(&partial)));
    } catch (...) {
        ui->Memo1->setPlainText(EditorTextFromFile(partial));
        // Thrown on so that the Guarded call in the constructor still gets the error.
        throw;
    }
}

void TFrmSummary::BitBtn1Click()
{
    const QString fileName = FileDialog::GetSaveFileName(this, QStringLiteral("Select File Name"),
                                                         QStringLiteral("Text Files (*.txt)"), QStringLiteral("txt"));
    // Without a file name nothing is written.
    if (fileName.isEmpty())
        return;
    WriteFileBytes(fileName, FileBytesFromEditor(TextBoxText(ui->Memo1)));
}

void TFrmSummary::CheckBox2Click()
{
    ApplyWrapMode(ui->Memo1, ui->CheckBox2->isChecked());
}

void TFrmSummary::keepButtonsAtTheRight()
{
    // A panel 400 wide puts the left edges at 231 and 317.
    const int width = ui->Panel1->width();
    ui->BitBtn1->move(width - kSaveFromRight, ui->BitBtn1->y());
    ui->BitBtn2->move(width - kCloseFromRight, ui->BitBtn2->y());
}

bool TFrmSummary::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Panel1 && event->type() == QEvent::Resize)
        keepButtonsAtTheRight();
    // The resize is only watched, so it still goes on to the base class.
    return ModalDialog::eventFilter(watched, event);
}
