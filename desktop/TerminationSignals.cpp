/*
 * Carries SIGTERM, SIGINT and SIGHUP from the signal handler into the event loop: handle() writes
 * the number as one byte to wakeFds[0], the notifier watches wakeFds[1], and readSignal() emits
 * received() for each byte.
 */
#include "desktop/TerminationSignals.h"

#include "desktop/Logging.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int wakeFds[2] = {-1, -1};

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // The pair is made once and stays open, so a later instance reuses it.
    if (wakeFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0) {
        qCWarning(desktopLog, "Termination signals end the program abruptly: %s", std::strerror(errno));
        return;
    }
    notifier_ = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = &TerminationSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Installed last, once the pair the handler writes to exists.
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

void TerminationSignals::handle(int signalNumber)
{
    // write() may change errno under the code the signal interrupted.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t ignored = ::write(wakeFds[0], &byte, 1);
    errno = savedErrno;
}

void TerminationSignals::readSignal()
{
    char byte = 0;
    // The socket does not block, so the loop ends once it is empty.
    while (::read(wakeFds[1], &byte, 1) == 1)
        emit received(int(byte));
}
