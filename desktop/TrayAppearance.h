#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QDBusServiceWatcher;

// Tells when a notification area appears, without asking again and again:
// on X11 a new tray announces itself to every client with a MANAGER message
// on the root window, and a StatusNotifierItem host registers its watcher on
// the session bus. An idle program that waits for a tray stays asleep.
class TrayAppearance : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit TrayAppearance(QObject *parent = nullptr);
    ~TrayAppearance() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void appeared();

private:
    void listenOnX11();

    QDBusServiceWatcher *watcher_ = nullptr;
    quint32 managerAtom_ = 0;
    quint32 trayAtom_ = 0;
};
