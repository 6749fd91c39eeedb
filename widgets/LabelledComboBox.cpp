#include "widgets/LabelledComboBox.h"

#include "widgets/LabelledComboBoxAccessible.h"

#include <QAccessible>

LabelledComboBox::LabelledComboBox(QWidget *parent) : QComboBox(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&LabelledComboBoxAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
}
