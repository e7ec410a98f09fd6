#include "platform/program_end.h"

#include "platform/store_wait.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace kiv {
namespace {
std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<void()>& windowsGone()
{
    static std::function<void()> gone;
    return gone;
}

// The windows gone, then what must end before the process does.
void leave()
{
    if (windowsGone())
        windowsGone()();
    std::fflush(nullptr);
    storewait::waitForSavesUnderWay();
}

int requestPipe[2] = {-1, -1};

void requested(int)
{
    // A second request is not caught: it ends the process at once.
    std::signal(SIGTERM, SIG_DFL);
    const char byte = 't';
    const int saved = errno;
    (void)!::write(requestPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

void setEndHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

void setWindowsGone(std::function<void()> gone)
{
    windowsGone() = std::move(gone);
}

void End()
{
    if (endHandler())
        endHandler()();
    leave();
    std::_Exit(0);
}

void endOnRequest()
{
    if (requestPipe[0] >= 0 || ::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        if (endHandler())
            endHandler()();
        leave();
        // Ended by the request, as the one who sent it expects.
        std::signal(SIGTERM, SIG_DFL);
        std::raise(SIGTERM);
        std::_Exit(128 + SIGTERM);
    });
    struct sigaction action {};
    action.sa_handler = requested;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace kiv
