/*
 * Presents a combo box to assistive technology as a control with a name, a value, a popup and a
 * short text. Qt gets the object from create(), then calls its virtual methods; each answer is
 * read from the live widget, so nothing is stored here that could go stale. The caret position is
 * derived from the box's count of changes and has to agree with the event that LabelledComboBox
 * sends.
 */
#include "widgets/LabelledComboBoxAccessible.h"

#include "widgets/LabelledComboBox.h"

#include <QAbstractItemView>
#include <QLineEdit>

LabelledComboBoxAccessible::LabelledComboBoxAccessible(QComboBox *comboBox)
    : QAccessibleWidget(comboBox, QAccessible::ComboBox)
{
}

QComboBox *LabelledComboBoxAccessible::comboBox() const
{
    // The cast holds because the constructor accepts nothing but a QComboBox.
    return static_cast<QComboBox *>(widget());
}

QString LabelledComboBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return comboBox()->currentText();
    const QString text = QAccessibleWidget::text(t);
    // Without a name or a label the choice is the best name there is.
    return t == QAccessible::Name && text.isEmpty() ? comboBox()->currentText() : text;
}

QAccessible::State LabelledComboBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = comboBox()->view()->isVisible();
    state.collapsed = !state.expanded;
    state.editable = comboBox()->isEditable();
    return state;
}

int LabelledComboBoxAccessible::childCount() const
{
    // The list is child 0 and the line edit, if there is one, child 1; child() and indexOfChild()
    // must keep to the same numbering.
    return comboBox()->isEditable() ? 2 : 1;
}

QAccessibleInterface *LabelledComboBoxAccessible::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(comboBox()->view());
    if (index == 1 && comboBox()->isEditable())
        return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
    return nullptr;
}

int LabelledComboBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (child->object() == comboBox()->view())
        return 0;
    // lineEdit() is null for a box that is not editable, and would match a child that has no
    // object.
    if (comboBox()->isEditable() && child->object() == comboBox()->lineEdit())
        return 1;
    return -1;
}

QAccessibleInterface *LabelledComboBoxAccessible::childAt(int x, int y) const
{
    // Null unless the box is editable. The point comes in screen coordinates, so it is mapped into
    // the edit before the test.
    QLineEdit *edit = comboBox()->lineEdit();
    if (edit && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))))
        return child(1);
    return nullptr;
}

QAccessibleInterface *LabelledComboBoxAccessible::focusChild() const
{
    if (comboBox()->view()->hasFocus())
        return child(0);
    if (comboBox()->isEditable() && comboBox()->lineEdit()->hasFocus())
        return child(1);
    return nullptr;
}

void *LabelledComboBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast moves the pointer to the text interface's part of the object, which a void pointer
    // could not do later.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int LabelledComboBoxAccessible::cursorPosition() const
{
    // A plain QComboBox has no count, so its caret stays at 0.
    const auto *box = qobject_cast<const LabelledComboBox *>(comboBox());
    return box ? box->changesOfChoice() % 2 : 0;
}

QString LabelledComboBoxAccessible::text(int startOffset, int endOffset) const
{
    // mid() takes a length, not an end: 1 to 4 of "Monday" gives "ond".
    return comboBox()->currentText().mid(startOffset, endOffset - startOffset);
}

int LabelledComboBoxAccessible::characterCount() const
{
    return int(comboBox()->currentText().size());
}

QString LabelledComboBoxAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    // The whole text is one run without attributes, whatever the offset asked for.
    return {};
}

QStringList LabelledComboBoxAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void LabelledComboBoxAccessible::doAction(const QString &actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction())
        return;
    // Both actions do the same: they close an open popup and open a closed one.
    if (comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}

QAccessibleInterface *LabelledComboBoxAccessible::create(const QString &className, QObject *object)
{
    // The name is checked before the cast; null leaves other objects to Qt's other factories.
    if (className == QLatin1String("LabelledComboBox") && object && object->isWidgetType())
        return new LabelledComboBoxAccessible(static_cast<LabelledComboBox *>(object));
    return nullptr;
}
