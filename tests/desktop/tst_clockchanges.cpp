#include "FakeNotificationServer.h"

#include "desktop/ClockChanges.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace {

void sendSystemSignal(const QString &path, const QString &interface, const QString &name, const QVariantList &arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(arguments);
    QVERIFY(QDBusConnection::systemBus().send(signal));
}

} // namespace

// Waking from suspend and a new time zone, as logind and timedated announce
// them on a system bus of the test's own.
class TestClockChanges : public QObject {
    Q_OBJECT

private slots:
    void wakingAndANewZoneAreChanges();
};

void TestClockChanges::wakingAndANewZoneAreChanges()
{
    ClockChanges clock;
    QSignalSpy changed(&clock, &ClockChanges::changed);
    // The signals come from the bus names the program listens to.
    QVERIFY(QDBusConnection::systemBus().registerService("org.freedesktop.login1"));
    QVERIFY(QDBusConnection::systemBus().registerService("org.freedesktop.timedate1"));
    sendSystemSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    sendSystemSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
    QTRY_COMPARE(changed.size(), 1);
    sendSystemSignal("/org/freedesktop/timedate1", "org.freedesktop.DBus.Properties", "PropertiesChanged",
                     {QString("org.freedesktop.timedate1"), QVariantMap{{"Timezone", QString("Europe/Berlin")}},
                      QStringList()});
    QTRY_COMPARE(changed.size(), 2);
}

int main(int argc, char **argv)
{
    // The private bus stands in for the system bus.
    PrivateSessionBus bus;
    if (!bus.start()) {
        qWarning("SKIP: no dbus-daemon");
        return 0;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    QCoreApplication app(argc, argv);
    TestClockChanges test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clockchanges.moc"
