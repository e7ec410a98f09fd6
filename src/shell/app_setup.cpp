#include "shell/app_setup.h"

#include "platform/db/database.h"
#include "platform/program_end.h"
#include "platform/store_wait.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QFont>
#include <QLocale>
#include <QStyleFactory>
#include <clocale>
#include <dlfcn.h>
#include <sys/socket.h>

namespace kiv {
namespace {

// At the program's end every window goes at once: the connection to the X server is shut, and
// the server takes away every window of the program with it, whatever a thread of the program
// still waits for in the system (a disk that does not answer keeps the process until it does).
// The windows' handlers do not run. The function of the X library the platform plugin loaded is
// asked for by name: nothing is linked for a program shown another way.
void windowsGone()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    using DescriptorOf = int (*)(xcb_connection_t*);
    if (const auto descriptorOf = reinterpret_cast<DescriptorOf>(::dlsym(RTLD_DEFAULT, "xcb_get_file_descriptor")))
        ::shutdown(descriptorOf(x11->connection()), SHUT_RDWR);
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
    setWindowsGone(windowsGone);
    storewait::setLetThrough(letThrough);
}

} // namespace kiv
