#pragma once

#include <QAccessibleWidget>

class QComboBox;

// How assistive technology sees a LabelledComboBox: a combo box named by its
// accessible name or its buddy label, with the current choice as its value.
// Its children are the list of choices and, when editable, the text field;
// its actions open and close the list.
class LabelledComboBoxAccessible : public QAccessibleWidget {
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

    // For QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);

private:
    QComboBox *comboBox() const;
};
