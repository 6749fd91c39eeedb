/*
 * Gives combo boxes their own accessible interface and reports each change of index to it.
 */
#include "widgets/LabelledComboBox.h"

#include "widgets/LabelledComboBoxAccessible.h"

#include <QAccessible>

LabelledComboBox::LabelledComboBox(QWidget *parent) : QComboBox(parent)
{
    // A local static is initialised once, so later boxes do not install the factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(&LabelledComboBoxAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    connect(this, &QComboBox::currentIndexChanged, this, &LabelledComboBox::announceChoice);
}

void LabelledComboBox::announceChoice()
{
    ++changesOfChoice_;
    if (!QAccessible::isActive())
        return;
    // Uses the same remainder as cursorPosition().
    QAccessibleTextCursorEvent moved(this, changesOfChoice_ % 2);
    QAccessible::updateAccessibility(&moved);
}
