#include "ui/SessionEnd.h"

#include "ui/frmMain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cstdio>
#include <optional>

#ifdef Q_OS_UNIX
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

constexpr std::array<int, 3> EndingSignals = {SIGTERM, SIGHUP, SIGINT};

// The handler writes a byte to the first socket; the UI thread reads it from
// the second, where it can do what a handler may not.
std::array<int, 2> signalSockets = {-1, -1};
std::array<struct sigaction, EndingSignals.size()> formerActions{};

void noteSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // When the socket is full a byte is already waiting, and one is enough.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

} // namespace
#endif

SessionEnd::SessionEnd(frmMain &window, QObject *parent) : QObject(parent), m_window(window)
{
#ifndef QT_NO_SESSIONMANAGER
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { m_window.keepForNextStart(); });
#endif
#ifdef Q_OS_UNIX
    Q_ASSERT(signalSockets[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets.data()) != 0)
        return;
    for (int socket : signalSockets) {
        ::fcntl(socket, F_SETFD, FD_CLOEXEC);
        // Neither the handler nor the reader ever waits on the socket.
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    }
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::onSignal);

    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t at = 0; at < EndingSignals.size(); ++at)
        ::sigaction(EndingSignals[at], &action, &formerActions[at]);
#endif
}

SessionEnd::~SessionEnd()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    for (std::size_t at = 0; at < EndingSignals.size(); ++at)
        ::sigaction(EndingSignals[at], &formerActions[at], nullptr);
    delete m_notifier;
    for (int &socket : signalSockets) {
        ::close(socket);
        socket = -1;
    }
#endif
}

void SessionEnd::onSignal()
{
#ifdef Q_OS_UNIX
    char bytes[16];
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) {
    }
#endif
    const std::optional<QString> failure = m_window.keepForNextStart();
    // The work is lost: whoever ended the program learns why.
    if (failure)
        std::fprintf(stderr, "The Scrivant: the unsaved changes could not be kept: %s\n",
                     failure->toLocal8Bit().constData());
    // Out of every event loop at once, an open dialog's included, without
    // asking any window whether it may close.
    QCoreApplication::exit(failure ? 1 : 0);
}
