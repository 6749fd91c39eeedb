#pragma once

#include <QComboBox>

// A combo box that assistive technology names by its label, as other
// controls are, and whose value is its current choice. (Qt names combo
// boxes on Linux by their current text; see LabelledComboBoxAccessible.)
//
// A screen reader hears each new choice: it is told that the caret of the
// box's text moved, which it reads as the text to speak.
class LabelledComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit LabelledComboBox(QWidget *parent = nullptr);

    // How often the choice changed; the caret alternates with it.
    int changesOfChoice() const { return changesOfChoice_; }

private:
    void announceChoice();

    int changesOfChoice_ = 0;
};
