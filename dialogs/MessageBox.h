#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

// The program's message boxes: centred on the screen, modal to the whole
// application.
namespace MessageBox {

// "Information" box with one "OK" button.
void Information(const QString &text);

// "Confirm" box with "&Yes" (Enter) and "&No" (Esc); true for Yes.
bool Confirm(const QString &text);

// Stop icon, one OK button, the given caption.
void Error(const QString &caption, const QString &text);

// Test seam. While answering is on, no box is shown: each is recorded and
// answered with the next queued answer, or else as if Esc were pressed.
struct Record {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QStringList buttons;
};
void SetAnswerForTesting(bool answerBoxes);
void SetNextAnswer(QMessageBox::StandardButton answer);
QList<Record> TakeShownForTesting();

} // namespace MessageBox
