#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr int kAnswerMs = 3000;
const QByteArray kShowRequest = QByteArrayLiteral("show\n");

// The same for every start on one folder by one user, whatever path led there.
QString nameFor(const QString &dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonical.isEmpty() ? dataFolder : canonical),
                                                     QCryptographicHash::Sha1);
    return QStringLiteral("todolist-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.toHex().left(16)));
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), name_(nameFor(dataFolder)), lock_(QDir::temp().filePath(name_ + QStringLiteral(".lock")))
{
    lock_.setStaleLockTime(0); // stale only when its process is gone
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kShowRequest))
                    emit activationRequested();
            });
        }
    });
}

bool SingleInstance::claim()
{
    if (askRunningInstanceIfAny())
        return false;
    listen();
    return true;
}

// True when another copy holds the folder and was asked to show itself.
bool SingleInstance::askRunningInstanceIfAny()
{
    if (lock_.tryLock(0))
        return false;
    if (askRunningInstance())
        return true;
    // The holder neither answers nor has gone: run rather than not at all.
    if (lock_.removeStaleLockFile())
        lock_.tryLock(0);
    return false;
}

void SingleInstance::listen()
{
    QLocalServer::removeServer(name_); // a socket left by a killed copy
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(name_);
}

bool SingleInstance::askRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(kAnswerMs);
    socket.disconnectFromServer();
    return sent;
}
