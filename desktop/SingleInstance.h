#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One program per data folder. The first start for a folder holds a lock and
// listens; a later start for the same folder asks the running one to show
// its window and then ends. A copy that was killed leaves a lock that the
// next start finds stale and takes over.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);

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
    bool askRunningInstanceIfAny();
    bool askRunningInstance();
    void listen();

    QString name_;
    QByteArray activationToken_;
    QLockFile lock_;
    QLocalServer server_;
};
