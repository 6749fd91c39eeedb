#include "widgets/NotificationLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface *accessibleNotification(const QString &className, QObject *object)
{
    if (className == QLatin1String("NotificationLabel") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

NotificationLabel::NotificationLabel(QWidget *parent) : QLabel(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&accessibleNotification);
        return true;
    }();
    Q_UNUSED(accessible);
    setTextFormat(Qt::PlainText);
    hide();
}

void NotificationLabel::announce(const QString &text)
{
    // A changed name or description is not spoken (Qt 6.4 hands it to the
    // screen reader as an object, not as the text); a notification that
    // shows is.
    hide();
    setText(text);
    setAccessibleName(text);
    setVisible(!text.isEmpty());
}
