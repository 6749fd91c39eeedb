#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace FileDialog {

// Asks for the name of a file to save to; empty when the user cancels. An
// existing file is replaced without a question.
QString getSaveFileName(QWidget *parent, const QString &title, const QString &filter,
                        const QString &defaultSuffix);

// Test seam: the next getSaveFileName answers with this name without showing
// a dialog; an empty name answers as Cancel does, std::nullopt clears the seam.
void setNextFileName(std::optional<QString> name);

} // namespace FileDialog
