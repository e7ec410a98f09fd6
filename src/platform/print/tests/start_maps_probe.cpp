// Loaded into the program with LD_PRELOAD: once the program's first window has been painted,
// prints on standard output "first-window", then each shared library the process has mapped then
// ("mapped <path>"), and ends the process at once. What the program loads at its start.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

class FirstWindow : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isVisible()) {
                seen_ = true;
                QTimer::singleShot(0, [] {
                    std::printf("first-window\n");
                    QFile maps(QStringLiteral("/proc/self/maps"));
                    QSet<QByteArray> seen;
                    if (maps.open(QIODevice::ReadOnly)) {
                        for (const QByteArray& line : maps.readAll().split('\n')) {
                            const qsizetype at = line.indexOf('/');
                            const QByteArray path = at >= 0 ? line.mid(at) : QByteArray();
                            if (path.contains(".so") && !seen.contains(path)) {
                                seen.insert(path);
                                std::printf("mapped %s\n", path.constData());
                            }
                        }
                    }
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
    static FirstWindow probe;
    QCoreApplication::instance()->installEventFilter(&probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
