#pragma once

#include <QComboBox>

// A combo box that assistive technology names by its label, as other
// controls are, and whose value is its current choice. (Qt names combo
// boxes on Linux by their current text; see LabelledComboBoxAccessible.)
class LabelledComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit LabelledComboBox(QWidget *parent = nullptr);
};
