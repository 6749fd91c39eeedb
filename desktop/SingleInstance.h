#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

// One program per data folder. The first start for a folder holds a lock and
// listens on a local socket that only its user can reach, in the session's
// runtime folder (the temporary folder without one); a later start for the
// same folder asks the running one to show its window and then ends, but
// only one that runs as the same user. The system lets go of the lock of a
// copy that ends, killed or not, and the next copy replaces the socket it
// left.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // How long a start keeps trying to reach the copy that holds the lock
    // (one still starting, say) before it runs on its own.
    static constexpr int kPatienceMs = 2000;

    // What a later start asks of the running copy.
    enum class Request { Show, NewTask };

    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one that runs for the folder; false
    // when another one runs and has been asked to come to the front, and to
    // open a new task when that is the request. The launcher's activation
    // token, if any, goes with the request, so that the running window may
    // take the focus.
    bool claim(const QByteArray &activationToken = QByteArray(), Request request = Request::Show);

signals:
    // A later start for the same folder wants the window shown; the token
    // (possibly empty) came from its launcher.
    void activationRequested(const QByteArray &activationToken);
    // The same, with a new task to write.
    void newTaskRequested(const QByteArray &activationToken);

private:
    bool tryLock();
    bool askRunningCopy();
    bool sendRequest(bool *othersSocket);
    void listen();
    void acceptRequests();
    void readRequest(QLocalSocket *connection);

    QString socketPath_;
    QByteArray activationToken_;
    Request request_ = Request::Show;
    int lock_ = -1;
    QLocalServer server_;
};
