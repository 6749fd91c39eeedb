/*
 * Shows modal message boxes, or in test mode records them and answers without opening anything.
 * The public functions describe their buttons and pass them to run(), which returns the answer
 * tied to the chosen button. The test state is one shared object that setAnswerForTesting()
 * resets, so answers have to be queued after that call.
 */
#include "widgets/MessageBox.h"

#include <QCoreApplication>
#include <QPushButton>

namespace MessageBox {

namespace {

struct Seam {
    bool answering = false;
    QList<QMessageBox::StandardButton> answers;
    QList<Record> shown;
};

Seam &seam()
{
    static Seam value;
    return value;
}

struct Button {
    QString text;
    QMessageBox::StandardButton answer;
};

// Both indexes are positions in the button list and must lie within it.
QMessageBox::StandardButton run(QMessageBox::Icon icon, const QString &caption, const QString &text,
                                const QList<Button> &buttons, int defaultIndex, int escapeIndex)
{
    if (seam().answering) {
        QStringList names;
        for (const Button &button : buttons)
            names.append(button.text);
        seam().shown.append({icon, caption, text, names});
        if (!seam().answers.isEmpty())
            return seam().answers.takeFirst();
        // With the queue empty, confirm() gets the button at index 1, No, and returns false.
        return buttons.at(escapeIndex).answer;
    }

    QMessageBox box(icon, caption, text, QMessageBox::NoButton);
    QList<QPushButton *> pushButtons;
    for (const Button &button : buttons) {
        const auto role = button.answer == QMessageBox::No ? QMessageBox::NoRole
                          : button.answer == QMessageBox::Yes ? QMessageBox::YesRole
                                                              : QMessageBox::AcceptRole;
        pushButtons.append(box.addButton(button.text, role));
    }
    box.setDefaultButton(pushButtons.at(defaultIndex));
    box.setEscapeButton(pushButtons.at(escapeIndex));
    box.exec();
    // The index is -1 when the box closed without one of these buttons being clicked; the escape
    // answer then stands.
    const int clicked = int(pushButtons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    return buttons.at(clicked >= 0 ? clicked : escapeIndex).answer;
}

} // namespace

void information(const QString &text)
{
    run(QMessageBox::Information, QCoreApplication::translate("MessageBox", "Information"), text,
        {{QCoreApplication::translate("MessageBox", "OK"), QMessageBox::Ok}}, 0, 0);
}

bool confirm(const QString &text)
{
    return run(QMessageBox::Question, QCoreApplication::translate("MessageBox", "Confirm"), text,
               {{QCoreApplication::translate("MessageBox", "&Yes"), QMessageBox::Yes},
                {QCoreApplication::translate("MessageBox", "&No"), QMessageBox::No}},
               0, 1)
        == QMessageBox::Yes;
}

void error(const QString &caption, const QString &text)
{
    run(QMessageBox::Critical, caption, text, {{QCoreApplication::translate("MessageBox", "OK"), QMessageBox::Ok}}, 0,
        0);
}

void setAnswerForTesting(bool answerBoxes)
{
    // Switching either way starts afresh, so neither queued answers nor records carry over from
    // one test to the next.
    seam() = Seam{};
    seam().answering = answerBoxes;
}

void setNextAnswer(QMessageBox::StandardButton answer)
{
    seam().answers.append(answer);
}

QList<Record> takeShownForTesting()
{
    // The exchange empties the list, so the next call returns only boxes recorded since.
    return std::exchange(seam().shown, {});
}

} // namespace MessageBox
