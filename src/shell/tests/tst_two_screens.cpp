// Two screens of different sizes: every full-screen window is laid out for the screen it is on,
// fonts included, just as on a single screen of that size, and the window manager's frame is
// learned screen by screen. Needs two screens: ctest runs it on the offscreen platform given two
// screens, and on a virtual X server of two monitors with a window manager
// (tests/screens/two_screens.sh). KIV_SCREENSHOT_DIR set: a picture of the whole desktop at
// every step.
#include "platform/language.h"
#include "industry/frm_startup.h"
#include "platform/qt_dialogs.h"
#include "shell/frm_intr_about.h"
#include "shell/frm_menuselect.h"
#include "shell/frm_start_menu.h"
#include "shell_fixture.h"
#include "values/frm_export.h"
#include "values/font_size.h"
#include "values/frm_my_values.h"
#include "values3/frm_my_values_v3.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window the platform frames: there the program learns the window manager's frame.
bool framedByWindowManager()
{
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

QString nameOf(const QScreen* screen)
{
    if (!screen)
        return u"no screen"_s;
    const QRect g = screen->availableGeometry();
    return u"%1 (%2x%3 at %4,%5)"_s.arg(screen->name()).arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
}

QString text(const QRect& r)
{
    return u"%1x%2 at %3,%4"_s.arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString text(const QMargins& m)
{
    return u"(%1, %2, %3, %4)"_s.arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

// The frame the window manager draws around a window (none where nobody draws one).
QMargins drawnFrame(const QWidget& window)
{
    return framedByWindowManager() && window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

// What keeps a full-screen window from filling the screen it should be on the way a window
// there must; empty when nothing does.
QString misfit(const kiv::Form& w, const QScreen* screen)
{
    if (!w.isVisible() || !w.windowHandle())
        return u"not on the screen"_s;
    if (w.windowHandle()->screen() != screen)
        return u"on %1 instead of %2"_s.arg(nameOf(w.windowHandle()->screen()), nameOf(screen));
    if (w.fittedScreen() != screen)
        return u"laid out for %1 while on %2"_s.arg(nameOf(w.fittedScreen()), nameOf(screen));
    const QMargins frame = drawnFrame(w);
    if (w.geometry().marginsAdded(frame) != screen->availableGeometry())
        return u"covers %1 with its frame %2 instead of %3"_s.arg(text(w.geometry().marginsAdded(frame)), text(frame),
                                                                text(screen->availableGeometry()));
    if (framedByWindowManager() && kiv::windowFrameMargins(screen) != frame)
        return u"the frame learned on %1 is %2 while the window manager draws %3"_s.arg(nameOf(screen), text(kiv::windowFrameMargins(screen)),
                                                                                     text(frame));
    if (w.fittedArea() != QSizeF(w.width() * 15.0, w.height() * 15.0))
        return u"laid out on %1 x %2 twips in a window of %3"_s.arg(w.fittedArea().width()).arg(w.fittedArea().height()).arg(text(w.geometry()));
    return QString();
}

// The same window laid out on a single screen of a given size under a given frame, shown once.
template <class T>
class Alone : public T {
public:
    void layOut()
    {
        this->load();
        this->Form_Paint();
    }
};

template <class T>
std::function<std::unique_ptr<kiv::Form>()> aloneOf()
{
    return [] {
        auto w = std::make_unique<Alone<T>>();
        w->layOut();
        return std::unique_ptr<kiv::Form>(std::move(w));
    };
}

std::function<std::unique_ptr<kiv::Form>()> alone(const kiv::Form& w)
{
    const QString name = w.objectName();
    if (name == u"frmStartMenu")
        return aloneOf<FrmStartMenu>();
    if (name == u"frmMenuselect")
        return aloneOf<FrmMenuselect>();
    if (name == u"frmIntrAbout")
        return aloneOf<FrmIntrAbout>();
    if (name == u"frmStartup")
        return aloneOf<FrmStartup>();
    if (name == u"frmMyValues")
        return aloneOf<FrmMyValues>();
    if (name == u"frmMyValuesV3")
        return aloneOf<FrmMyValuesV3>();
    return {};
}

struct Control {
    QWidget* widget;
    kiv::fit::Item item;
};

std::vector<Control> controlsOf(kiv::Form& w)
{
    std::vector<Control> list;
    w.forEachControl([&](QWidget* widget, const kiv::fit::Item& item) { list.push_back({widget, item}); });
    return list;
}

// Where the window's controls differ from those of the same window loaded on a single screen
// whose available area is `area` (pixels) under the frame `frame`: their places and sizes, and
// their fonts unless `fonts` is false.
QStringList differencesFromAloneOn(kiv::Form& w, QSize area, const QMargins& frame, bool fonts)
{
    kiv::setScreenSizeTwips(QSizeF(area.width() * 15.0, area.height() * 15.0));
    kiv::setWindowFrameMargins(frame);
    const std::unique_ptr<kiv::Form> single = alone(w)();
    kiv::setScreenSizeTwips(std::nullopt);
    kiv::setWindowFrameMargins(std::nullopt);

    QStringList faults;
    if (single->size() != w.size())
        faults << u"the window is %1 x %2, alone on such a screen %3 x %4"_s.arg(w.width()).arg(w.height()).arg(single->width()).arg(single->height());
    const std::vector<Control> mine = controlsOf(w);
    const std::vector<Control> theirs = controlsOf(*single);
    if (mine.size() != theirs.size())
        return faults << u"%1 controls instead of %2"_s.arg(mine.size()).arg(theirs.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const Control& a = mine[i];
        const Control& b = theirs[i];
        const QString name = w.objectName() + u'.' + a.item.name;
        if (a.widget->geometry() != b.widget->geometry())
            faults << u"%1 at %2 instead of %3"_s.arg(name, text(a.widget->geometry()), text(b.widget->geometry()));
        if (!fonts)
            continue;
        if (a.item.hasFont && a.item.fontSize != b.item.fontSize)
            faults << u"%1 in %2 points instead of %3"_s.arg(name).arg(a.item.fontSize).arg(b.item.fontSize);
        if (a.item.hasFont && a.widget->font().pointSizeF() != b.widget->font().pointSizeF())
            faults << u"%1 drawn in %2 points instead of %3"_s.arg(name).arg(a.widget->font().pointSizeF()).arg(b.widget->font().pointSizeF());
    }
    return faults;
}

// The same for a single screen of the screen's size, under the frame learned there.
QStringList differencesFromAlone(kiv::Form& w, const QScreen* screen, bool fonts = true)
{
    return differencesFromAloneOn(w, screen->availableGeometry().size(), kiv::windowFrameMargins(screen), fonts);
}

// The controls that do not lie within the window (or the control they are in).
QStringList outside(kiv::Form& w)
{
    QStringList faults;
    for (const Control& c : controlsOf(w))
        if (!c.widget->isHidden() && c.item.kind != kiv::fit::Kind::Line && c.item.name != u"txtTotAssets" // that one lies beyond by design
            && !c.widget->parentWidget()->rect().contains(c.widget->geometry()))
            faults << u"%1.%2 at %3 in %4 x %5"_s.arg(w.objectName(), c.item.name, text(c.widget->geometry()))
                          .arg(c.widget->parentWidget()->width())
                          .arg(c.widget->parentWidget()->height());
    return faults;
}

// The whole desktop as the screens show it.
QImage desktop()
{
    QRect whole;
    for (const QScreen* s : QGuiApplication::screens())
        whole |= s->geometry();
    QImage picture(whole.size(), QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter p(&picture);
    for (QScreen* s : QGuiApplication::screens())
        p.drawPixmap(s->geometry().topLeft() - whole.topLeft(), s->grabWindow(0));
    return picture;
}

} // namespace

class TestTwoScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowsFitTheirScreen_data();
    void windowsFitTheirScreen();
    void restoredWindowsFitTheirSize_data();
    void restoredWindowsFitTheirSize();
    void chosenFontSizeStays();

private:
    // The program started in a language and its edition menu shown on the primary screen; the
    // pictures of the test function numbered from the start.
    void startToMenu(shelltest::ShellProgram& program, int language);
    // Waits for the window to fill `screen` (the window manager maximises it there), then
    // compares it with the same window alone on a screen of that size (fonts too unless `fonts`
    // is false).
    void verifyFits(kiv::Form& w, const QScreen* screen, bool fonts = true);
    // The user restores the maximised window, drags it as it is to `there`, maximises it there
    // and restores it again: it fills that screen while maximised, and once restored it is laid
    // out for the size it is given back, as a window loaded on that size would be.
    void maximizeThereAndRestore(kiv::Form& w, QScreen* there, bool fonts = true);
    // KIV_SCREENSHOT_DIR set: the whole desktop saved there.
    void shoot(const kiv::Form& w, const QString& what);
    // The export dialog opened from the entry window, and the help viewer opened from the menu,
    // on the screen they are opened from.
    void verifyDialogsOn(FrmMenuselect& menu, const QScreen* screen);
    // The user moves a full-screen window to another screen: back to its normal size, moved
    // there, maximised again.
    void moveAsUser(kiv::Form& w, QScreen* screen);
    QScreen* first_ = nullptr;  // the primary screen
    QScreen* second_ = nullptr; // the other one
    QString language_;
    int shot_ = 0;
};

void TestTwoScreens::initTestCase()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() != 2) {
        const QString why = u"needs two screens, %1 given: ctest runs it on two (offscreen and under X)"_s.arg(screens.size());
        // Under ctest the screens are given: without them the test would show nothing.
        if (qEnvironmentVariableIsSet("KIV_TWO_SCREENS_REQUIRED"))
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }
    first_ = QGuiApplication::primaryScreen();
    second_ = screens[0] == first_ ? screens[1] : screens[0];
    QVERIFY2(first_->availableGeometry().size() != second_->availableGeometry().size(), "the two screens must differ in size");
    qInfo("%s, primary %s, other %s", qPrintable(QGuiApplication::platformName()), qPrintable(nameOf(first_)), qPrintable(nameOf(second_)));
}

void TestTwoScreens::verifyFits(kiv::Form& w, const QScreen* screen, bool fonts)
{
    QTRY_VERIFY2_WITH_TIMEOUT(misfit(w, screen).isEmpty(), qPrintable(w.objectName() + u": "_s + misfit(w, screen)), 10000);
    const QStringList faults = differencesFromAlone(w, screen, fonts);
    QVERIFY2(faults.isEmpty(), qPrintable(w.objectName() + u" on "_s + nameOf(screen) + u":\n"_s + faults.join(u'\n')));
    // Every control lies within its window.
    const QStringList out = outside(w);
    QVERIFY2(out.isEmpty(), qPrintable(out.join(u'\n')));
    shoot(w, u"on-"_s + (screen == first_ ? u"first"_s : u"second"_s));
}

void TestTwoScreens::shoot(const kiv::Form& w, const QString& what)
{
    const QString dir = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    if (framedByWindowManager())
        QTest::qWait(500); // the frame drawn
    const QString name = u"%1-%2-%3-%4.png"_s.arg(++shot_, 2, 10, QChar(u'0')).arg(w.objectName(), what, language_);
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(desktop().save(dir + u'/' + name));
}

void TestTwoScreens::maximizeThereAndRestore(kiv::Form& w, QScreen* there, bool fonts)
{
    // Restored, and dragged as it is (the window manager restores it to the size it had before
    // it was maximised) onto the other screen, its frame within it.
    w.setWindowState(Qt::WindowNoState);
    const QRect dragged(there->availableGeometry().topLeft() + QPoint(20, 40), w.size());
    QDeadlineTimer deadline(5000);
    while (!(w.windowHandle()->screen() == there && w.geometry() == dragged) && !deadline.hasExpired()) {
        w.setGeometry(dragged);
        QTest::qWait(100);
    }
    QCOMPARE(w.windowHandle()->screen(), there);
    // (the window manager may keep a window larger than the screen from reaching past it)
    const QRect normal = w.geometry();

    w.setWindowState(Qt::WindowMaximized);
    verifyFits(w, there, fonts);
    if (QTest::currentTestFailed())
        return;

    // Restored there: back to its size (the window manager may place it anew), laid out for
    // that size as a window loaded on it would be, every control within it.
    w.setWindowState(Qt::WindowNoState);
    QTRY_VERIFY2_WITH_TIMEOUT(w.size() == normal.size(),
                              qPrintable(u"%1 restored to %2 instead of %3"_s.arg(w.objectName(), text(w.geometry()), text(normal))), 10000);
    if (framedByWindowManager())
        QTest::qWait(300); // whatever else the window manager tells
    QCOMPARE(w.size(), normal.size());
    QVERIFY2(w.fittedArea() == QSizeF(w.width() * 15.0, w.height() * 15.0),
             qPrintable(u"%1 restored to %2 x %3 is laid out on %4 x %5 twips"_s.arg(w.objectName())
                            .arg(w.width())
                            .arg(w.height())
                            .arg(w.fittedArea().width())
                            .arg(w.fittedArea().height())));
    const QStringList out = outside(w);
    QVERIFY2(out.isEmpty(), qPrintable(w.objectName() + u" restored, outside it:\n"_s + out.join(u'\n')));
    const QStringList faults = differencesFromAloneOn(w, w.size(), QMargins(), fonts);
    QVERIFY2(faults.isEmpty(), qPrintable(w.objectName() + u" restored to "_s + text(w.geometry()) + u":\n"_s + faults.join(u'\n')));
    shoot(w, u"restored-on-"_s + (there == first_ ? u"first"_s : u"second"_s));
}

void TestTwoScreens::verifyDialogsOn(FrmMenuselect& menu, const QScreen* screen)
{
    const QRect area = screen->availableGeometry();
    // Centred on the screen, its frame aside.
    FrmMyValues& values = frmMyValues();
    values.Show();
    verifyFits(values, screen);
    kivtest::click(values.cmdExport);
    FrmExport& dialog = frmExport();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible() && dialog.windowHandle() && dialog.windowHandle()->screen() == screen, 5000);
    const QPoint off = dialog.geometry().center() - area.center();
    QVERIFY2(std::abs(off.x()) <= 10 && std::abs(off.y()) <= 30,
             qPrintable(u"the export dialog at %1 on %2"_s.arg(text(dialog.geometry()), nameOf(screen))));
    // Closed by hand: the window laid out alone for the comparison took the window's place as
    // the export's owner, which Cancel would look for.
    dialog.Hide();
    values.setEnabled(true);
    menu.Show();
    values.Hide();
    verifyFits(menu, screen);

    // Within the screen, its frame included.
    kiv::QtHelpProvider help;
    help.showHelp(kivtest::programDir() + (inLanguage(gLanguage, u"/help.html", u"/helpf.html")));
    QWidget* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"helpViewer" && w->isVisible())
            viewer = w;
    QVERIFY(viewer);
    QTRY_VERIFY2_WITH_TIMEOUT(area.contains(viewer->geometry().marginsAdded(drawnFrame(*viewer))),
                              qPrintable(u"the help viewer covers %1 with its frame, not within %2"_s.arg(text(viewer->geometry().marginsAdded(drawnFrame(*viewer))),
                                                                                                  nameOf(screen))),
                              5000);
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestTwoScreens::moveAsUser(kiv::Form& w, QScreen* screen)
{
    w.setWindowState(Qt::WindowNoState);
    // The window manager takes the move once it has given the window its normal size again.
    const QRect there(screen->availableGeometry().topLeft() + QPoint(60, 80), QSize(480, 360));
    QDeadlineTimer deadline(5000);
    while (!(w.windowHandle()->screen() == screen && w.geometry() == there) && !deadline.hasExpired()) {
        w.setGeometry(there);
        QTest::qWait(100);
    }
    QCOMPARE(w.windowHandle()->screen(), screen);
    w.setWindowState(Qt::WindowMaximized);
}

void TestTwoScreens::startToMenu(shelltest::ShellProgram& program, int language)
{
    language_ = inLanguage(language, u"en", u"fr");
    shot_ = 0;
    kiv::setScreenSizeTwips(std::nullopt); // the real screens
    program.listing({u"kiv_vol1.mdb"_s, u"kiv_vol3.mdb"_s});
    frmStartMenu().Show();
    verifyFits(frmStartMenu(), first_);
    if (QTest::currentTestFailed())
        return;
    kivtest::click(language == 0 ? frmStartMenu().SSCommand2 : frmStartMenu().SSCommand3);
    verifyFits(frmMenuselect(), first_);
    if (QTest::currentTestFailed())
        return;
    kivtest::useSampleEdition(program);
    // As the menu's Start button leaves the one-year window (the three-year one is first loaded
    // on the other screen).
    for (kiv::TextBox* box : frmMyValues().figureBoxes())
        box->setText(u"0"_s);
}

void TestTwoScreens::windowsFitTheirScreen_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("French") << 1;
}

// The program starts on the primary screen; its windows open there. The user moves the edition
// menu to the other screen: it is laid out for that one, and every window opened from it opens
// there, laid out for it, the ones already laid out for the first screen too, and so do the export
// dialog and the help viewer. Back on the first screen, they are laid out for it again.
void TestTwoScreens::windowsFitTheirScreen()
{
    QFETCH(int, language);
    shelltest::ShellProgram program;
    startToMenu(program, language);
    if (QTest::currentTestFailed())
        return;
    FrmMenuselect& menu = frmMenuselect();

    // A window opened from the menu, then back to the menu.
    const auto openFromMenu = [&](kiv::Form& w, const QScreen* screen) {
        w.Show();
        verifyFits(w, screen);
        menu.Show();
        w.Hide();
        verifyFits(menu, screen);
    };
    const auto about = [&](const QScreen* screen) {
        kivtest::click(menu.Aboutproduct);
        verifyFits(frmIntrAbout(), screen);
        kivtest::click(frmIntrAbout().ReturntoMenu);
        verifyFits(menu, screen);
    };

    // The windows opened from the menu on one screen, then the About box and the dialogs.
    const auto openAllOn = [&](const QScreen* screen, std::initializer_list<kiv::Form*> windows) {
        for (kiv::Form* w : windows) {
            openFromMenu(*w, screen);
            if (QTest::currentTestFailed())
                return;
        }
        about(screen);
        if (QTest::currentTestFailed())
            return;
        verifyDialogsOn(menu, screen);
    };

    openAllOn(first_, {&frmMyValues(), &frmStartup()});
    if (QTest::currentTestFailed())
        return;

    moveAsUser(menu, second_);
    verifyFits(menu, second_);
    if (QTest::currentTestFailed())
        return;
    // Two of them were laid out for the first screen, the three-year window is loaded here.
    openAllOn(second_, {&frmMyValues(), &frmMyValuesV3(), &frmStartup()});
    if (QTest::currentTestFailed())
        return;

    moveAsUser(menu, first_);
    verifyFits(menu, first_);
    if (QTest::currentTestFailed())
        return;
    openAllOn(first_, {&frmMyValuesV3()});
}

void TestTwoScreens::restoredWindowsFitTheirSize_data()
{
    windowsFitTheirScreen_data();
}

// Each full-screen window, opened maximised on the primary screen, is restored, dragged to the
// other screen as it is, maximised there and restored: back to the size of the first screen's
// window on a screen of another size, it is laid out for that size, every control within it.
// Opened again from the menu, it fills the first screen again.
void TestTwoScreens::restoredWindowsFitTheirSize()
{
    QFETCH(int, language);
    shelltest::ShellProgram program;
    startToMenu(program, language);
    if (QTest::currentTestFailed())
        return;
    FrmMenuselect& menu = frmMenuselect();
    const std::initializer_list<kiv::Form*> windows{&frmMyValues(), &frmStartMenu(), &frmStartup(), &frmMyValuesV3(), &frmIntrAbout()};
    for (kiv::Form* w : windows) {
        w->Show();
        verifyFits(*w, first_);
        if (QTest::currentTestFailed())
            return;
        maximizeThereAndRestore(*w, second_);
        if (QTest::currentTestFailed())
            return;
        menu.Show();
        w->Hide();
        verifyFits(menu, first_);
        if (QTest::currentTestFailed())
            return;
    }
    // (each one some time after it was hidden: the window manager forgets a window it no longer
    // shows only when it gets to it)
    for (kiv::Form* w : windows) {
        w->Show();
        verifyFits(*w, first_);
        if (QTest::currentTestFailed())
            return;
        menu.Show();
        w->Hide();
    }
    maximizeThereAndRestore(menu, second_);
}

// The font size the user chose in the entry window stays when the window is restored after it
// was maximised on the other screen, and when it opens on the other screen; its controls are
// laid out for that size and that screen all the same.
void TestTwoScreens::chosenFontSizeStays()
{
    shelltest::ShellProgram program;
    startToMenu(program, 0);
    if (QTest::currentTestFailed())
        return;
    FrmMenuselect& menu = frmMenuselect();
    FrmMyValues& values = frmMyValues();
    values.Show();
    verifyFits(values, first_);
    if (QTest::currentTestFailed())
        return;
    kiv::applyFontSize(values, 12);
    values.CurrentFontSize = 12;
    const auto verifyChosenSize = [&] {
        int fonts = 0;
        for (const Control& c : controlsOf(values))
            if (c.item.hasFont && c.item.kind != kiv::fit::Kind::Line && c.item.kind != kiv::fit::Kind::Image && c.item.kind != kiv::fit::Kind::Shape
                && c.item.kind != kiv::fit::Kind::CommonDialog) {
                QVERIFY2(c.item.fontSize == 12 && c.widget->font().pointSizeF() == 12, qPrintable(c.item.name));
                ++fonts;
            }
        QVERIFY(fonts > 50);
    };
    maximizeThereAndRestore(values, second_, false);
    if (QTest::currentTestFailed())
        return;
    verifyChosenSize();
    if (QTest::currentTestFailed())
        return;
    menu.Show();
    values.Hide();
    moveAsUser(menu, second_);
    verifyFits(menu, second_);
    if (QTest::currentTestFailed())
        return;
    values.Show();
    verifyFits(values, second_, false);
    verifyChosenSize();
}

KIV_TEST_MAIN(TestTwoScreens)
#include "tst_two_screens.moc"
