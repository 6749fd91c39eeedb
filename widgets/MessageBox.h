#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

// The program's message boxes: centred on the screen, modal to the whole
// application.
namespace MessageBox {

// "Information" box with one "OK" button.
void information(const QString &text);

// "Confirm" box with "&Yes" (Enter) and "&No" (Esc); true for Yes.
bool confirm(const QString &text);

// Stop icon, one OK button, the given caption.
void error(const QString &caption, const QString &text);

// Test seam. While answering is on, no box is shown: each is recorded and
// answered with the next queued answer, or else as if Esc were pressed.
struct Record {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QStringList buttons;
};
void setAnswerForTesting(bool answerBoxes);
void setNextAnswer(QMessageBox::StandardButton answer);
QList<Record> takeShownForTesting();

} // namespace MessageBox
