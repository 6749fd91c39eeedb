/*
 * Builds the report once, in the constructor, and puts it in an editor whose current text, edits
 * included, is what Save writes. The base class wires the two buttons and their closing of the
 * window. store_ is held by reference, so the store must outlive the window.
 */
#include "dialogs/SummaryWindow.h"

#include "ui_SummaryWindow.h"

#include "widgets/FileDialog.h"
#include "widgets/ErrorBox.h"
#include "widgets/Icons.h"
#include "widgets/PlainTextWrap.h"
#include "store/DataFolder.h"
#include "store/FileIo.h"
#include "store/SummaryReport.h"
#include "store/TaskStore.h"
#include "store/TextLines.h"

SummaryWindow::SummaryWindow(const TaskStore &store, QWidget *parent)
    : ModalDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      store_(store), ui_(std::make_unique<Ui::SummaryWindow>())
{
    ui_->setupUi(this);
    addAcceptAndCancel(ui_->saveButton, saveIcon(), ui_->closeButton, [this] { saveReport(); });
    // Esc would otherwise close the window from the editor and drop unsaved edits.
    keepEscapeIn(ui_->reportEdit);
    connect(ui_->wordWrapCheck, &QCheckBox::toggled, this, reportingErrors(this, &SummaryWindow::applyWordWrap));
    ui_->reportEdit->setFocus();
    runReportingErrors([this] { buildSummary(); });
}

SummaryWindow::~SummaryWindow() = default;

void SummaryWindow::buildSummary()
{
    // Receives what build() has put together if it throws; that text is shown, and the rethrow
    // lets runReportingErrors() in the constructor show the error.
    QByteArray partial;
    try {
        ui_->reportEdit->setPlainText(TextLines::editorTextFromFile(SummaryReport::build(store_, &partial)));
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
                              store_.folder().path());
}

void SummaryWindow::applyWordWrap()
{
    setPlainTextWrap(ui_->reportEdit, ui_->wordWrapCheck->isChecked());
}
