// Windows opened over a disabled or blocked owner, under a real window manager: after a real
// click on the owner the window is still above it, and a key pressed then reaches the window.
// Runs on a virtual X server with openbox (tests/screens/two_screens.sh); the clicks and keys go
// through the X server's test extension (xdotool), the stacking order and the keyboard focus are
// read from the X server itself.
#include "industry/frm_print_all.h"
#include "industry/frm_startup.h"
#include "platform/qt_dialogs.h"
#include "shell_fixture.h"
#include "values/frm_export.h"
#include "values/frm_my_values.h"
#include "values3/frm_my_values_v3.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

// A connection of the test's own to the X server the program runs on.
class XServer {
public:
    XServer()
        : c_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~XServer() { xcb_disconnect(c_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool connected() const { return root_ != XCB_NONE; }

    // The windows the window manager manages, from the bottom of the stack to its top.
    std::vector<xcb_window_t> stacking()
    {
        std::vector<xcb_window_t> list;
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(c_, 0, root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096);
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c_, cookie, nullptr));
        if (!reply || reply->format != 32)
            return list;
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        list.assign(windows, windows + xcb_get_property_value_length(reply.get()) / 4);
        return list;
    }

    // The window that has the keyboard.
    xcb_window_t focus()
    {
        const Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        return reply ? reply->focus : XCB_NONE;
    }

    // Returns once the window manager has handled what the server gave it before: it answers a
    // request for the frame of a window it does not manage (which it handles after those
    // events) by setting a property on that window.
    bool syncWithWindowManager()
    {
        const xcb_window_t probe = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, probe, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        xcb_client_message_event_t request;
        std::memset(&request, 0, sizeof request);
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = probe;
        request.type = atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(c_);
        bool answered = false;
        const QDeadlineTimer deadline(10000);
        while (!answered && !deadline.hasExpired()) {
            const xcb_get_property_cookie_t cookie = xcb_get_property(c_, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4);
            const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c_, cookie, nullptr));
            answered = reply && xcb_get_property_value_length(reply.get()) > 0;
            if (!answered)
                QTest::qWait(10);
        }
        xcb_destroy_window(c_, probe);
        xcb_flush(c_);
        return answered;
    }

private:
    template <class T>
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    template <class T>
    using Reply = std::unique_ptr<T, Free<T>>;

    xcb_atom_t atom(const char* name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
};

xcb_window_t xid(const QWidget& w)
{
    return static_cast<xcb_window_t>(w.winId());
}

QString hex(xcb_window_t w)
{
    return u"0x"_s + QString::number(w, 16);
}

// Runs xdotool, which makes its clicks and keys through the X server's test extension.
bool xdotool(const QStringList& arguments)
{
    QProcess p;
    p.start(u"xdotool"_s, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A place of the owner that the window and its frame leave free.
QPoint freeSpotOf(const QWidget& owner, const QWidget& window)
{
    const QRect covered = window.frameGeometry().adjusted(-4, -4, 4, 4);
    const QRect area(owner.mapToGlobal(QPoint(0, 0)), owner.size());
    for (const QPoint& p : {area.bottomLeft() + QPoint(6, -6), area.topLeft() + QPoint(6, 6), area.bottomRight() + QPoint(-6, -6),
                            area.topRight() + QPoint(-6, 6)})
        if (!covered.contains(p))
            return p;
    return {};
}

// Runs `check` on the modal box that the next call opens, then closes the box.
void onNextBox(const std::function<void(QDialog&)>& check)
{
    auto* waiting = new QTimer;
    waiting->setInterval(20);
    const QDeadlineTimer deadline(20000);
    QObject::connect(waiting, &QTimer::timeout, waiting, [waiting, deadline, check] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (deadline.hasExpired()) {
                waiting->deleteLater();
                QFAIL("no box opened");
            }
            return;
        }
        waiting->stop();
        waiting->deleteLater();
        check(*box);
        box->done(0);
    });
    waiting->start();
}

// The entry window shown, its figures as the edition menu's Start button leaves them.
void showEntryWindow(kiv::Form& window)
{
    for (kiv::TextBox* box : window.findChildren<kiv::TextBox*>())
        if (box->text().isEmpty())
            box->setText(u"0"_s);
    window.Show();
    QTRY_VERIFY_WITH_TIMEOUT(window.isActiveWindow(), 10000);
}

// The program's real message and input boxes while it lives.
class RealBoxes {
public:
    RealBoxes()
        : real_([] { return static_cast<int>(gLanguage); })
        , previous_(kiv::setDialogProvider(&real_))
    {
    }
    ~RealBoxes() { kiv::setDialogProvider(previous_); }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

private:
    kiv::QtDialogProvider real_;
    kiv::DialogProvider* previous_;
};

} // namespace

class TestOwnedWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportDialogs_data();
    void exportDialogs();
    void printMenu_data();
    void printMenu();
    void boxes_data();
    void boxes();

private:
    // The window shown over its owner is above it with the keys; a real click on the owner
    // leaves it above, and a Tab then pressed moves the focus inside the window.
    void verifyKeepsOwner(QWidget& window, QWidget& owner, const QString& what);
    // What the window server has of both windows, for the failure messages.
    QString state(const QWidget& window, const QWidget& owner);
    bool above(const QWidget& window, const QWidget& owner);

    std::unique_ptr<XServer> x_;
};

void TestOwnedWindows::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb") {
        // Under ctest it runs under X with a window manager: without one it would show nothing.
        if (qEnvironmentVariableIsSet("KIV_WINDOW_MANAGER_REQUIRED"))
            QFAIL("needs an X server with a window manager (tests/screens/two_screens.sh)");
        QSKIP("needs an X server with a window manager (tests/screens/two_screens.sh)");
    }
    x_ = std::make_unique<XServer>();
    QVERIFY(x_->connected());
    QVERIFY2(xdotool({u"version"_s}), "xdotool does not run");
}

bool TestOwnedWindows::above(const QWidget& window, const QWidget& owner)
{
    const std::vector<xcb_window_t> stack = x_->stacking();
    const auto w = std::find(stack.begin(), stack.end(), xid(window));
    const auto o = std::find(stack.begin(), stack.end(), xid(owner));
    return w != stack.end() && o != stack.end() && w > o;
}

QString TestOwnedWindows::state(const QWidget& window, const QWidget& owner)
{
    QStringList stack;
    for (xcb_window_t w : x_->stacking())
        stack << (w == xid(window) ? u"window"_s : w == xid(owner) ? u"owner"_s : hex(w));
    const xcb_window_t focus = x_->focus();
    const QString focused = focus == xid(window) ? u"the window"_s : focus == xid(owner) ? u"the owner"_s : hex(focus);
    return u"stack from the bottom: %1; the keys with %2"_s.arg(stack.join(u", "_s), focused);
}

void TestOwnedWindows::verifyKeepsOwner(QWidget& window, QWidget& owner, const QString& what)
{
    const QString where = what + u": "_s;
    // Shown, managed by the window manager, above the owner and with the keys.
    QTRY_VERIFY2_WITH_TIMEOUT(window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(),
                              qPrintable(where + u"not on the screen"_s), 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(above(window, owner) && x_->focus() == xid(window) && window.isActiveWindow(),
                              qPrintable(where + u"not in front when shown: "_s + state(window, owner)), 10000);
    QVERIFY(!owner.isEnabled() || QGuiApplication::modalWindow());

    const QPoint spot = freeSpotOf(owner, window);
    QVERIFY2(!spot.isNull(), qPrintable(where + u"the window covers its owner"_s));
    QVERIFY(xdotool({u"mousemove"_s, QString::number(spot.x()), QString::number(spot.y()), u"click"_s, u"1"_s}));
    QVERIFY2(x_->syncWithWindowManager(), "the window manager does not answer");
    QCoreApplication::processEvents();
    QVERIFY2(above(window, owner), qPrintable(where + u"below its owner after a click on the owner: "_s + state(window, owner)));

    // The keys come back to the window (the program may hand them on), then a Tab moves its focus.
    static_cast<void>(QTest::qWaitFor([&] { return x_->focus() == xid(window); }, 5000));
    QWidget* before = window.focusWidget();
    QVERIFY(xdotool({u"key"_s, u"Tab"_s}));
    QTRY_VERIFY2_WITH_TIMEOUT(window.focusWidget() && window.focusWidget() != before,
                              qPrintable(where + u"a key pressed after a click on the owner does not reach the window: "_s + state(window, owner)),
                              5000);
    QVERIFY2(above(window, owner), qPrintable(where + u"below its owner after the key: "_s + state(window, owner)));
}

void TestOwnedWindows::exportDialogs_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("threeYears");
    QTest::newRow("Export, one year") << 0 << false;
    QTest::newRow("Exporter, one year") << 1 << false;
    QTest::newRow("Export, three years") << 0 << true;
    QTest::newRow("Exporter, three years") << 1 << true;
}

// The export dialog, at its first opening and at the next one, over the entry window.
void TestOwnedWindows::exportDialogs()
{
    QFETCH(int, language);
    QFETCH(bool, threeYears);
    shelltest::ShellProgram program;
    kiv::setScreenSizeTwips(std::nullopt); // the real screen
    kivtest::setLanguage(language);
    kivtest::useSampleEdition(program, threeYears ? u"optVol3"_s : u"optVol1"_s);
    kiv::Form& owner = threeYears ? static_cast<kiv::Form&>(frmMyValuesV3()) : static_cast<kiv::Form&>(frmMyValues());
    kiv::CommandButton* exportButton = threeYears ? frmMyValuesV3().cmdExport : frmMyValues().cmdExport;
    kiv::ExportDialog& dialog = threeYears ? static_cast<kiv::ExportDialog&>(frmExportV3()) : static_cast<kiv::ExportDialog&>(frmExport());
    showEntryWindow(owner);
    if (QTest::currentTestFailed())
        return;
    for (const QString& opening : {u"first opening"_s, u"next opening"_s}) {
        kivtest::click(exportButton);
        verifyKeepsOwner(dialog, owner, dialog.Caption() + u", "_s + opening);
        if (QTest::currentTestFailed())
            return;
        kivtest::click(dialog.cmdCancel);
        QVERIFY(owner.isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(owner.isActiveWindow(), 10000);
    }
}

void TestOwnedWindows::printMenu_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("French") << 1;
}

// The print menu, at its first opening and at the next one, over the industry selection window.
void TestOwnedWindows::printMenu()
{
    QFETCH(int, language);
    shelltest::ShellProgram program;
    kiv::setScreenSizeTwips(std::nullopt);
    kivtest::setLanguage(language);
    kivtest::useSampleEdition(program);
    FrmStartup& owner = frmStartup();
    owner.Show();
    QTRY_VERIFY_WITH_TIMEOUT(owner.isActiveWindow(), 10000);
    for (const QString& opening : {u"first opening"_s, u"next opening"_s}) {
        kivtest::click(owner.cmdPrint);
        verifyKeepsOwner(frmPrintAll(), owner, frmPrintAll().Caption() + u", "_s + opening);
        if (QTest::currentTestFailed())
            return;
        kivtest::click(frmPrintAll().cmdCancel);
        QVERIFY(owner.isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(owner.isActiveWindow(), 10000);
    }
}

void TestOwnedWindows::boxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("language");
    QTest::newRow("message box") << u"message"_s << 0;
    QTest::newRow("boîte de message") << u"message"_s << 1;
    QTest::newRow("font size") << u"font size"_s << 0;
}

// The real boxes over the entry window: the question before the figures are cleared, and the
// font size.
void TestOwnedWindows::boxes()
{
    QFETCH(QString, box);
    QFETCH(int, language);
    shelltest::ShellProgram program;
    kiv::setScreenSizeTwips(std::nullopt);
    const RealBoxes real;
    kivtest::setLanguage(language);
    kivtest::useSampleEdition(program, box == u"message" ? u"optVol3"_s : u"optVol1"_s);
    kiv::Form& owner = box == u"message" ? static_cast<kiv::Form&>(frmMyValuesV3()) : static_cast<kiv::Form&>(frmMyValues());
    showEntryWindow(owner);
    if (QTest::currentTestFailed())
        return;
    bool checked = false;
    onNextBox([&](QDialog& dialog) {
        verifyKeepsOwner(dialog, owner, box);
        checked = true;
    });
    kivtest::click(box == u"message" ? frmMyValuesV3().cmdClear : frmMyValues().CmdFontSize);
    QVERIFY(checked);
}

KIV_TEST_MAIN(TestOwnedWindows)
#include "tst_owned_windows.moc"
