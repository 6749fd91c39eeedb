#include "desktop/SingleInstance.h"

#include "desktop/Logging.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kAnswerMs = 3000;
constexpr int kRetryMs = 20;
const QByteArray kShowRequest = QByteArrayLiteral("show");
const QByteArray kNewTaskRequest = QByteArrayLiteral("new-task");
// An activation token is a short printable string; anything else is dropped.
constexpr qsizetype kMaxTokenLength = 512;
constexpr qsizetype kMaxRequestLength = kMaxTokenLength + 64;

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

// The session's own folder, which only this user can enter; the shared
// temporary folder where there is none (or it is gone: a start then still
// finds the copy already running, rather than running beside it).
QString socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() || !QDir::isAbsolutePath(runtime) || !QFileInfo(runtime).isDir() ? QDir::tempPath()
                                                                                              : runtime;
}

// Whether the other end of a connected socket runs as this user: in a shared
// folder, another account could have put a socket of its own in our place.
bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred peer {};
    socklen_t size = sizeof(peer);
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
           && peer.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), socketPath_(QDir(socketFolder()).filePath(nameFor(dataFolder)))
{
    // Only this user may connect; Qt makes the socket in a folder of its own
    // and moves it into place once it has its mode, so no other account can
    // reach it in between.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptRequests);
}

SingleInstance::~SingleInstance()
{
    server_.close();
    if (lock_ >= 0)
        ::close(lock_);
}

bool SingleInstance::claim(const QByteArray &activationToken, Request request)
{
    activationToken_ = validToken(activationToken);
    request_ = request;
    if (!tryLock() && askRunningCopy())
        return false;
    listen();
    return true;
}

// The lock file stays; the lock on it goes with the process that holds it.
bool SingleInstance::tryLock()
{
    if (lock_ >= 0)
        return true;
    const QByteArray path = QFile::encodeName(socketPath_ + QStringLiteral(".lock"));
    const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (file < 0) {
        qCWarning(desktopLog, "Cannot open the lock file %s: %s", path.constData(), std::strerror(errno));
        return false;
    }
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return false;
    }
    lock_ = file;
    return true;
}

// The copy that holds the lock may still be starting and not listen yet, or
// may just have ended: keep trying to reach it, or to take its place, for a
// while. One that does not answer by then leaves this copy to run rather
// than none.
bool SingleInstance::askRunningCopy()
{
    const QDeadlineTimer patience(kPatienceMs);
    bool othersSocket = false;
    do {
        if (sendRequest(&othersSocket))
            return true;
        QThread::msleep(kRetryMs);
        if (tryLock())
            return false;
    } while (!patience.hasExpired());
    if (othersSocket)
        qCWarning(desktopLog, "The socket %s belongs to another user; this copy runs on its own",
                  qPrintable(QDir::toNativeSeparators(socketPath_)));
    else
        qCWarning(desktopLog, "The copy that runs for this folder did not answer within %d ms", kPatienceMs);
    return false;
}

// A request is one line: "show" or "new-task", then a space and the token
// if there is one.
bool SingleInstance::sendRequest(bool *othersSocket)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    if (!peerIsThisUser(socket)) {
        *othersSocket = true;
        return false;
    }
    const QByteArray verb = request_ == Request::NewTask ? kNewTaskRequest : kShowRequest;
    socket.write(verb + (activationToken_.isEmpty() ? QByteArray() : ' ' + activationToken_) + '\n');
    // The request waits at most kAnswerMs to be taken: a copy that hangs
    // does not hold this start up for longer.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kAnswerMs))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

// A socket already there is one a killed copy left: this process holds the
// lock now.
void SingleInstance::listen()
{
    if (lock_ >= 0)
        QLocalServer::removeServer(socketPath_);
    if (!server_.listen(socketPath_))
        qCWarning(desktopLog, "Cannot listen on %s: %s", qPrintable(socketPath_), qPrintable(server_.errorString()));
}

void SingleInstance::acceptRequests()
{
    while (QLocalSocket *connection = server_.nextPendingConnection()) {
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { readRequest(connection); });
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        readRequest(connection);
    }
}

void SingleInstance::readRequest(QLocalSocket *connection)
{
    if (!connection->canReadLine()) {
        if (connection->bytesAvailable() > kMaxRequestLength)
            connection->abort();
        return;
    }
    const QByteArray request = connection->readLine(kMaxRequestLength + 1).trimmed();
    connection->disconnectFromServer();
    const auto tokenAfter = [&request](const QByteArray &verb) -> std::optional<QByteArray> {
        if (request != verb && !request.startsWith(verb + ' '))
            return std::nullopt;
        return validToken(request.mid(verb.size()).trimmed());
    };
    if (const std::optional<QByteArray> token = tokenAfter(kShowRequest))
        emit activationRequested(*token);
    else if (const std::optional<QByteArray> token = tokenAfter(kNewTaskRequest))
        emit newTaskRequested(*token);
}
