/*
 * Offers a link label to assistive technology, with a press action that runs the label's own
 * activate(), so it has the same effect as a click.
 */
#include "widgets/LinkLabelAccessible.h"

#include "widgets/LinkLabel.h"

LinkLabelAccessible::LinkLabelAccessible(LinkLabel *label) : QAccessibleWidget(label, QAccessible::Link) {}

QStringList LinkLabelAccessible::actionNames() const
{
    return {pressAction()};
}

void LinkLabelAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction())
        static_cast<LinkLabel *>(widget())->activate();
}

QAccessibleInterface *LinkLabelAccessible::create(const QString &className, QObject *object)
{
    if (className == QLatin1String("LinkLabel") && object && object->isWidgetType())
        return new LinkLabelAccessible(static_cast<LinkLabel *>(object));
    // Null leaves the object to the other factories.
    return nullptr;
}
