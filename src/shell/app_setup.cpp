#include "shell/app_setup.h"

#include "platform/db/database.h"
#include "platform/program_end.h"
#include "platform/store_wait.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QFont>
#include <QLocale>
#include <QStyleFactory>
#include <QWindow>
#include <algorithm>
#include <cstddef>
#include <clocale>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace kiv {
namespace {

// The socket of the connection to the X server: the client library that the platform plugin
// loaded is asked for it, by its own name; nothing is linked for a program shown another way.
int x11Socket()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return -1;
    void* library = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return -1;
    using DescriptorOf = int (*)(xcb_connection_t*);
    const auto descriptorOf = reinterpret_cast<DescriptorOf>(::dlsym(library, "xcb_get_file_descriptor"));
    const int fd = descriptorOf ? descriptorOf(x11->connection()) : -1;
    ::dlclose(library); // still loaded by the plugin
    return fd;
}

// The sockets connected to the Wayland compositor's: the program's sockets whose other end is
// the one the compositor listens on, as the client library found it (WAYLAND_DISPLAY, a name in
// XDG_RUNTIME_DIR or a full path).
QList<int> waylandSockets()
{
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = "wayland-0";
    if (!path.startsWith('/'))
        path = qgetenv("XDG_RUNTIME_DIR") + '/' + path;
    QList<int> found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const int fd = name.toInt(&isNumber);
        if (!isNumber)
            continue;
        sockaddr_un peer {};
        socklen_t size = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sun_family != AF_UNIX)
            continue;
        const auto length = qstrnlen(peer.sun_path, std::min<std::size_t>(size - offsetof(sockaddr_un, sun_path), sizeof peer.sun_path));
        if (QByteArray(peer.sun_path, static_cast<qsizetype>(length)) == path)
            found << fd;
    }
    return found;
}

// Once the display is up, the socket of the program's connection to it is recorded: at the
// program's end it is shut, and the display server takes away every window of the program with
// it, whatever a thread of the program still waits for in the system (a disk that does not
// answer keeps the process until it does).
void recordDisplaySocket()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb")
        kiv::addDisplaySocket(x11Socket());
    else if (platform.startsWith(u"wayland"))
        for (const int fd : waylandSockets())
            kiv::addDisplaySocket(fd);
}

// At the program's end every window goes at once, without any of the windows' handlers running:
// the display's connection is shut. Shown another way (offscreen, ...), the windows are hidden
// and taken down.
void windowsGone()
{
    if (kiv::shutDisplaySockets())
        return;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        window->hide();
        window->destroy();
    }
}

// While a Save or a Restore is waited for, the user's input to the windows is set aside but
// for a way out: the close box of a window, a control that leads out of the program
// (leadsOut), and the question that such a control asks.
bool letThrough(QObject* receiver, QEvent* event)
{
    // The system's input comes to a window first, which hands it on to its widgets: it is judged
    // there.
    if (receiver->isWindowType())
        return true;
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return false;
    if (event->type() == QEvent::Close)
        return widget->isWindow();
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(kLeadsOut).toBool())
            return true;
    return qobject_cast<QDialog*>(widget->window()) != nullptr;
}

} // namespace

void leadsOut(QWidget* control)
{
    control->setProperty(kLeadsOut, true);
}

void setupApplication(QApplication& app)
{
    // QApplication takes the user's locale for the C library too; numbers are read and written
    // with a period whatever the user's regional settings.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    app.setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Kiv_2000"));
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
    // A long read of an Access file shows the hourglass while the windows keep repainting.
    db::setBusyPointer([](bool show) {
        if (show)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    recordDisplaySocket();
    setWindowsGone(windowsGone);
    storewait::setLetThrough(letThrough);
}

} // namespace kiv
