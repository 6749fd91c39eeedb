#include "desktop/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr int kAnswerMs = 3000;
const QByteArray kShowRequest = QByteArrayLiteral("show");
// An activation token is a short printable string; anything else is dropped.
constexpr qsizetype kMaxTokenLength = 512;

QByteArray validToken(const QByteArray &token)
{
    if (token.size() > kMaxTokenLength)
        return {};
    for (const char c : token) {
        if (c < '!' || c > '~')
            return {};
    }
    return token;
}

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
                while (socket->canReadLine()) {
                    const QByteArray request = socket->readLine(kMaxTokenLength + 64);
                    if (request.startsWith(kShowRequest))
                        emit activationRequested(validToken(request.mid(kShowRequest.size()).trimmed()));
                }
            });
        }
    });
}

bool SingleInstance::claim(const QByteArray &activationToken)
{
    activationToken_ = validToken(activationToken);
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
    socket.write(kShowRequest + (activationToken_.isEmpty() ? QByteArray() : ' ' + activationToken_) + '\n');
    const bool sent = socket.waitForBytesWritten(kAnswerMs);
    socket.disconnectFromServer();
    return sent;
}
