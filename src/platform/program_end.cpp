#include "platform/program_end.h"

#include "platform/store_wait.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/syscall.h>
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

// The connections to the display, recorded once it is up: shutting them takes every window
// away, and is safe anywhere (no lock, no call into a library), even on the requests' thread
// while the windows' thread is stuck. Each connection's number is first given a stand-in, a
// socket that never answers, so that the client library's own thread, still reading there,
// waits on instead of finding the connection broken and ending the process (a Save under way
// would be cut off); the connection itself is then shut through a copy of its number.
struct DisplaySocket {
    std::atomic<int> fd{-1};
    int copy = -1;
};
constexpr int kMostDisplaySockets = 4;
DisplaySocket displaySockets[kMostDisplaySockets];
int standIn[2] = {-1, -1};
std::atomic<bool> displayShut{false};

// The requests to end the program: a logout or a shutdown (SIGTERM), the terminal closed or the
// session ended (SIGHUP), an interrupt (SIGINT).
sigset_t endRequests()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

// The first request, which the process ends by once its Save has ended; 0 while none came.
std::atomic<int> firstRequest{0};
std::atomic<pid_t> requestsThread{0};
sigset_t taken; // the requests that the requests' thread takes
int requestPipe[2] = {-1, -1};

// Ends the process by `signal`, as the one who sent it expects, from any thread.
[[noreturn]] void endBy(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// The windows gone, then what must end before the process does.
void leave()
{
    if (windowsGone())
        windowsGone()();
    std::fflush(nullptr);
    storewait::waitForSavesUnderWay();
}

// The thread that takes the requests: it touches no disk and takes no lock, so that it runs
// whatever the other threads wait for. The first request is passed on to the windows' thread,
// which ends the program as End() does; the next one ends the process at once.
void* takeRequests(void*)
{
    requestsThread = static_cast<pid_t>(::syscall(SYS_gettid));
    for (;;) {
        const int signal = ::sigwaitinfo(&taken, nullptr);
        if (signal <= 0)
            continue;
        int none = 0;
        if (firstRequest.compare_exchange_strong(none, signal)) {
            const char byte = 'r';
            (void)!::write(requestPipe[1], &byte, 1);
            continue;
        }
        // Whatever the windows' thread waits for, its windows go with the display's connection.
        shutDisplaySockets();
        endBy(signal);
    }
    return nullptr;
}

// A thread that began before the requests were held may still be given one: it is handed on to
// the requests' thread, which waits for it.
void handOn(int signal)
{
    const int saved = errno;
    if (const pid_t to = requestsThread.load())
        (void)::syscall(SYS_tgkill, ::getpid(), to, signal);
    errno = saved;
}
} // namespace

void holdEndRequests()
{
    const sigset_t set = endRequests();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void setEndHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

void setWindowsGone(std::function<void()> gone)
{
    windowsGone() = std::move(gone);
}

void addDisplaySocket(int fd)
{
    if (fd < 0)
        return;
    if (standIn[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, standIn) != 0)
        return;
    for (auto& socket : displaySockets) {
        if (socket.fd.load() == fd)
            return;
        if (socket.fd.load() < 0) {
            socket.copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (socket.copy >= 0)
                socket.fd = fd;
            return;
        }
    }
}

bool shutDisplaySockets()
{
    const bool first = !displayShut.exchange(true);
    bool any = false;
    for (auto& socket : displaySockets)
        if (const int fd = socket.fd.load(); fd >= 0) {
            if (first) {
                ::dup3(standIn[0], fd, O_CLOEXEC);
                ::shutdown(socket.copy, SHUT_RDWR);
            }
            any = true;
        }
    return any;
}

void End()
{
    if (endHandler())
        endHandler()();
    leave();
    // A request that came while the Save was waited for: the process ends by it.
    if (const int signal = firstRequest.load())
        endBy(signal);
    std::_Exit(0);
}

void endOnRequest()
{
    if (requestPipe[0] >= 0 || ::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    holdEndRequests();
    auto* notifier = new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        // Once: whatever runs while the program ends (the windows taken down) must not start
        // the end again.
        notifier->setEnabled(false);
        if (endHandler())
            endHandler()();
        leave();
        endBy(firstRequest.load());
    });
    // A request the program was started to ignore (nohup) stays ignored: held, it waits
    // unseen.
    taken = endRequests();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction was {};
        if (::sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN)
            sigdelset(&taken, signal);
    }
    // Started with the requests held, as the thread that starts it holds them.
    pthread_t thread;
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    const int error = ::pthread_create(&thread, &attributes, takeRequests, nullptr);
    ::pthread_attr_destroy(&attributes);
    if (error != 0)
        return;
    while (requestsThread.load() == 0)
        ::sched_yield();
    struct sigaction action {};
    action.sa_handler = handOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        if (sigismember(&taken, signal))
            ::sigaction(signal, &action, nullptr);
}

} // namespace kiv
