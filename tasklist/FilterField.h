#pragma once

#include <QLineEdit>

// The filter's line edit. Taking the focus by the keyboard (Tab, Ctrl+F), it
// selects its text only once the focus has been told to assistive
// technology: QLineEdit selects it while taking the focus, and a screen
// reader that hears of the selection first takes it for the focus and then
// says nothing of the field.
class FilterField : public QLineEdit {
    Q_OBJECT

public:
    explicit FilterField(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};
