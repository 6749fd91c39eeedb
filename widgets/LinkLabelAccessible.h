#pragma once

#include <QAccessibleWidget>

class LinkLabel;

// How assistive technology sees a LinkLabel: a link with its shown text as
// the name and one action, press, which opens it.
class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel *label);

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    // For QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);
};
