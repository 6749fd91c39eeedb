#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>

class QComboBox;

// How assistive technology sees a LabelledComboBox: a combo box named by its
// accessible name or its buddy label, with the current choice as its value
// and as its read-only text. Its children are the list of choices and, when
// editable, the text field; its actions open and close the list.
//
// The text is there for screen readers on Linux: Qt 6.4 passes a closed
// combo box's value on only as its name, and Orca reads a combo box's value
// from its text. A change of choice moves the text's caret (see
// LabelledComboBox), which is what makes the new choice heard.
class LabelledComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelledComboBoxAccessible(QComboBox *comboBox);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void *interface_cast(QAccessible::InterfaceType type) override;

    // The current choice as read-only text.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override;

    // For QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);

private:
    QComboBox *comboBox() const;
};
