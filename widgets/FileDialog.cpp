/*
 * Asks for a save name with Qt's dialog, unless a name was set beforehand.
 */
#include "widgets/FileDialog.h"

#include <QFileDialog>

#include <optional>

namespace FileDialog {

namespace {

std::optional<QString> &nextFileName()
{
    // Shared by both public functions, which read and replace it through the reference.
    static std::optional<QString> name;
    return name;
}

} // namespace

QString getSaveFileName(QWidget *parent, const QString &title, const QString &filter,
                        const QString &defaultSuffix)
{
    // The exchange clears the name as it is returned, so it answers one call and the next shows
    // the dialog.
    if (nextFileName())
        return *std::exchange(nextFileName(), std::nullopt);
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void setNextFileName(std::optional<QString> name)
{
    nextFileName() = std::move(name);
}

} // namespace FileDialog
