// Loaded into a Qt Widgets program with LD_PRELOAD: once the program's first window has been
// painted, prints on standard output the line "first-paint <ns> loaded <ns> application <ns>"
// (monotonic clock: the paint, the end of the dynamic loading, the application object's
// construction), then each shared library the process has mapped by then ("mapped <path>"), and
// ends the process at once. The start-up benchmark reads the first line of every program it
// measures; the print library's test reads what the program loaded at its start.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The libraries are loaded and relocated when the probe's own initialisation runs.
const long long loadedAt = monotonicNs();
long long applicationAt = 0;

// The shared libraries of the process, each once, as /proc/self/maps lists them.
void printMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    QSet<QByteArray> seen;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        const QByteArray path = at >= 0 ? line.mid(at) : QByteArray();
        if (path.contains(".so") && !seen.contains(path)) {
            seen.insert(path);
            std::printf("mapped %s\n", path.constData());
        }
    }
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isVisible()) {
                seen_ = true;
                // The whole window is drawn and flushed by the time the event loop comes back.
                QTimer::singleShot(0, [] {
                    std::printf("first-paint %lld loaded %lld application %lld\n", monotonicNs(), loadedAt, applicationAt);
                    // The time is out before the libraries are listed.
                    std::fflush(stdout);
                    printMapped();
                    std::fflush(stdout);
                    _exit(0);
                });
            }
        }
        return false;
    }

private:
    bool seen_ = false;
};

void installProbe()
{
    applicationAt = monotonicNs();
    static FirstPaint probe;
    QCoreApplication::instance()->installEventFilter(&probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
