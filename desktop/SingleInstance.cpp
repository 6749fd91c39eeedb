#include "desktop/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kAnswerMs = 3000;
const QByteArray kShowRequest = QByteArrayLiteral("show");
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

// A local stream socket's address, or false where the path does not fit.
bool addressOf(const QByteArray &path, sockaddr_un *address)
{
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof(address->sun_path)))
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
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
bool peerIsThisUser(int socket)
{
    ucred peer {};
    socklen_t size = sizeof(peer);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), socketPath_(QDir(socketFolder()).filePath(nameFor(dataFolder)))
{
}

SingleInstance::~SingleInstance()
{
    for (auto it = connections_.cbegin(); it != connections_.cend(); ++it)
        ::close(it.key());
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
    if (lock_ >= 0)
        ::close(lock_);
}

bool SingleInstance::claim(const QByteArray &activationToken)
{
    activationToken_ = validToken(activationToken);
    if (askRunningInstanceIfAny())
        return false;
    listen();
    return true;
}

// The lock file stays; the lock on it goes with the process that holds it.
bool SingleInstance::tryLock()
{
    const QByteArray path = QFile::encodeName(socketPath_ + QStringLiteral(".lock"));
    const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (file < 0)
        return false;
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return false;
    }
    lock_ = file;
    return true;
}

// True when another copy holds the folder and was asked to show itself.
bool SingleInstance::askRunningInstanceIfAny()
{
    if (tryLock())
        return false;
    // The holder may not answer: then this copy runs rather than none.
    return askRunningInstance();
}

// The socket is made in a folder of its own that only this user can enter
// and moved into place once only this user can use it, so that no other
// account can reach it in between. A socket already there is one a killed
// copy left: this process holds the lock now.
void SingleInstance::listen()
{
    const QByteArray path = QFile::encodeName(socketPath_);
    QByteArray privateFolder = path + ".XXXXXX";
    if (!::mkdtemp(privateFolder.data()))
        return;
    const QByteArray madePath = privateFolder + "/socket";
    sockaddr_un address;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const bool listening = listener >= 0 && addressOf(madePath, &address)
                           && ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
                           && ::chmod(madePath.constData(), S_IRUSR | S_IWUSR) == 0
                           && ::listen(listener, SOMAXCONN) == 0;
    const bool placed = listening && ::rename(madePath.constData(), path.constData()) == 0;
    ::unlink(madePath.constData());
    ::rmdir(privateFolder.constData());
    if (!placed) {
        if (listener >= 0)
            ::close(listener);
        return;
    }
    listener_ = listener;
    auto *incoming = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(incoming, &QSocketNotifier::activated, this, &SingleInstance::acceptRequests);
}

void SingleInstance::acceptRequests()
{
    int connection;
    while ((connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
        auto *notifier = new QSocketNotifier(connection, QSocketNotifier::Read, this);
        connections_.insert(connection, {notifier, {}});
        connect(notifier, &QSocketNotifier::activated, this, [this, connection] { readRequest(connection); });
    }
}

// A request is one line: "show", then a space and the token if there is one.
void SingleInstance::readRequest(int connection)
{
    Connection &state = connections_[connection];
    char bytes[1024];
    ssize_t count;
    while ((count = ::read(connection, bytes, sizeof(bytes))) > 0) {
        state.received.append(bytes, count);
        if (state.received.size() > kMaxRequestLength)
            break;
    }
    const bool ended = count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR);
    const qsizetype lineEnd = state.received.indexOf('\n');
    if (lineEnd >= 0 && lineEnd <= kMaxRequestLength) {
        const QByteArray request = state.received.first(lineEnd);
        closeConnection(connection);
        if (request.startsWith(kShowRequest))
            emit activationRequested(validToken(request.mid(kShowRequest.size()).trimmed()));
        return;
    }
    if (ended || state.received.size() > kMaxRequestLength)
        closeConnection(connection);
}

void SingleInstance::closeConnection(int connection)
{
    const Connection state = connections_.take(connection);
    delete state.notifier;
    ::close(connection);
}

// The request waits at most kAnswerMs to be taken: a copy that hangs does
// not hold this start up for longer.
bool SingleInstance::askRunningInstance()
{
    sockaddr_un address;
    if (!addressOf(QFile::encodeName(socketPath_), &address))
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const timeval patience{kAnswerMs / 1000, (kAnswerMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof(patience));
    QByteArray request = kShowRequest + (activationToken_.isEmpty() ? QByteArray() : ' ' + activationToken_) + '\n';
    bool sent = ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 && peerIsThisUser(socket);
    while (sent && !request.isEmpty()) {
        const ssize_t written = ::send(socket, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        if (written > 0)
            request.remove(0, written);
        else if (written < 0 && errno != EINTR)
            sent = false;
    }
    ::close(socket);
    return sent;
}
