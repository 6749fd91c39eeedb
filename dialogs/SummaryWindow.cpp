#include "dialogs/SummaryWindow.h"

#include "ui_SummaryWindow.h"

#include "widgets/FileDialog.h"
#include "widgets/ErrorBox.h"
#include "widgets/Icons.h"
#include "widgets/PlainTextWrap.h"
#include "store/DataFolder.h"
#include "store/FileIo.h"
#include "store/SummaryReport.h"
#include "store/TextLines.h"

#include <QEvent>

namespace {

// The buttons' distance from the panel's right edge, and between them.
constexpr int kRightMargin = 8;
constexpr int kButtonGap = 11;

} // namespace

SummaryWindow::SummaryWindow(QWidget *parent)
    : ModalDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::SummaryWindow>())
{
    ui_->setupUi(this);
    addAcceptAndCancel(ui_->saveButton, saveIcon(), ui_->closeButton, [this] { saveReport(); });
    keepEscapeIn(ui_->reportEdit);
    ui_->buttonPanel->installEventFilter(this);
    connect(ui_->wordWrapCheck, &QCheckBox::toggled, this, reportingErrors(this, &SummaryWindow::applyWordWrap));
    ui_->reportEdit->setFocus();
    runReportingErrors([this] { buildSummary(); });
}

SummaryWindow::~SummaryWindow() = default;

void SummaryWindow::buildSummary()
{
    QByteArray partial;
    try {
        ui_->reportEdit->setPlainText(TextLines::editorTextFromFile(SummaryReport::build(&partial)));
    } catch (...) {
        ui_->reportEdit->setPlainText(TextLines::editorTextFromFile(partial));
        throw;
    }
}

void SummaryWindow::saveReport()
{
    const QString fileName = FileDialog::getSaveFileName(this, tr("Select File Name"),
                                                         tr("Text Files (*.txt)"), QStringLiteral("txt"));
    if (fileName.isEmpty())
        return;
    FileIo::writeBytesNotedIn(fileName, TextLines::fileBytesFromEditor(plainTextAsShown(ui_->reportEdit)),
                              DataFolder::path());
}

void SummaryWindow::applyWordWrap()
{
    setPlainTextWrap(ui_->reportEdit, ui_->wordWrapCheck->isChecked());
}

void SummaryWindow::keepButtonsAtTheRight()
{
    // Placed by their widths, which their texts may have grown.
    const int closeX = ui_->buttonPanel->width() - kRightMargin - ui_->closeButton->width();
    ui_->closeButton->move(closeX, ui_->closeButton->y());
    ui_->saveButton->move(closeX - kButtonGap - ui_->saveButton->width(), ui_->saveButton->y());
}

void SummaryWindow::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    keepButtonsAtTheRight();
}

bool SummaryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->buttonPanel && event->type() == QEvent::Resize)
        keepButtonsAtTheRight();
    return ModalDialog::eventFilter(watched, event);
}
