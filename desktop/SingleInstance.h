#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

// One program per data folder. The first start for a folder holds a lock and
// listens on a local socket that only its user can reach, in the session's
// runtime folder (the temporary folder without one); a later start for the
// same folder asks the running one to show its window and then ends, but
// only one that runs as the same user. The system lets go of the lock of a
// copy that ends, killed or not.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one that runs for the folder; false
    // when another one runs and has been asked to come to the front. The
    // launcher's activation token, if any, goes with the request, so that the
    // running window may take the focus.
    bool claim(const QByteArray &activationToken = QByteArray());

signals:
    // A later start for the same folder wants the window shown; the token
    // (possibly empty) came from its launcher.
    void activationRequested(const QByteArray &activationToken);

private:
    bool tryLock();
    bool askRunningInstanceIfAny();
    bool askRunningInstance();
    void listen();
    void acceptRequests();
    void readRequest(int connection);
    void closeConnection(int connection);

    QString socketPath_;
    QByteArray activationToken_;
    int lock_ = -1;
    int listener_ = -1;
    struct Connection {
        QSocketNotifier *notifier;
        QByteArray received;
    };
    QHash<int, Connection> connections_;
};
