// Leaving the program while a Save or a Restore waits for a disk that does not answer. The
// program runs in a copy of this test (the same test function, told its part by
// KIV_LEAVE_PART), with its real end: the user's input that could change the figures is set
// aside while the Save waits, the window says that it waits, and Exit (with its question) or
// the close box still end the program; the process then ends once the Save has, and the figures
// are saved. The application told to quit while a Save or a Restore waits leaves as Exit does.
// On an X server, with a disk that holds the program in the system (an sshfs folder whose server
// is stopped), every window is gone at once after Exit, or after SIGTERM, while the process
// waits for the disk.
#include "platform/language.h"
#include "one_year_window.h"
#include "platform/db/database.h"
#include "platform/db/edition_schema.h"
#include "platform/program_end.h"
#include "platform/program_folder.h"
#include "platform/store_wait.h"
#include "shell/module1.h"
#include "shared_folder.h"
#include "test_support.h"
#include "values/figure_store.h"
#include "values/one_year_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaEnum>
#include <QMimeData>
#include <QPointingDevice>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;
using kiv::db::Value;
using kiv::values::Item;
using namespace onewindow;

namespace {

constexpr int kLimitMs = 500;

QString storeFile()
{
    return kiv::store::storePath(kiv::values::savedOneYearFigures());
}

void writeZeros()
{
    kiv::db::TableData t;
    t.name = u"MyValue_v12"_s;
    for (const QString& c : kiv::db::schema::myValueV12Columns())
        t.columns.push_back({c, kiv::db::ColumnType::Double});
    t.rows = {std::vector<Value>(33, Value::number(0))};
    kiv::db::writeDatabase(storeFile(), {t});
}

// The copy's report to this test: one line a step.
void report(const QString& line)
{
    QFile log(qEnvironmentVariable("KIV_LEAVE_LOG"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QString flat = line;
        log.write(flat.replace(u'\n', u"\\n"_s).toUtf8() + '\n');
        log.flush();
    }
}

QStringList reported(const QString& log)
{
    return QString::fromUtf8(kivtest::readFile(log)).split(u'\n', Qt::SkipEmptyParts);
}

// Waits (events going on) until the copy has reported a line beginning with `start`, or it ended,
// or `ms` passed; the line, or nothing.
QString waitForReport(const QString& log, const QString& start, QProcess& copy, int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        for (const QString& line : reported(log))
            if (line.startsWith(start))
                return line;
        if (copy.state() == QProcess::NotRunning || clock.elapsed() > ms)
            return {};
        copy.waitForFinished(20);
    }
}

// The windows on the display, by id: on an X server, its windows; under a Wayland compositor
// (weston, its debug protocol open), the surfaces that it shows, with the process that shows
// each.
// On Wayland only the surfaces of the process `program` count, when it is given: the
// compositor's own shell may map its panel and background at any time after it starts, later
// than the test's first look on a busy machine.
QSet<QString> windowsOnTheServer(qint64 program = 0)
{
    const bool wayland = QGuiApplication::platformName().startsWith(u"wayland"_s);
    QProcess tree;
    if (wayland)
        tree.start(u"weston-debug"_s, {u"scene-graph"_s});
    else
        tree.start(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    tree.waitForFinished(10000);
    QSet<QString> ids;
    static const QRegularExpression window(u"^\\s*(0x[0-9a-f]+) "_s);
    static const QRegularExpression surface(u"^\\s*View \\d+ \\(.*PID (\\d+), surface ID (\\d+)"_s);
    for (const QString& line : QString::fromLocal8Bit(tree.readAllStandardOutput()).split(u'\n'))
        if (const auto m = (wayland ? surface : window).match(line); m.hasMatch()) {
            if (wayland && program != 0 && m.captured(1).toLongLong() != program)
                continue;
            ids.insert(wayland ? m.captured(1) + u'/' + m.captured(2) : m.captured(1));
        }
    return ids;
}

const QStringList kTyped = {u"1500"_s, u"-2.5"_s};

// Input as the system gives it: to the window, which hands it on to the control under the
// pointer or with the keys.
void clickOnScreen(QWidget* control)
{
    QTest::mouseClick(control->window()->windowHandle(), Qt::LeftButton, {}, control->mapTo(control->window(), control->rect().center()));
}

void typeOnScreen(QWidget* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

// Input that comes apart from keys and clicks, given as the system gives it: an input method's
// text to the control it writes into (what an IBus or fcitx user types), text dragged over a
// control and dropped there, a tablet's pen put down and lifted on a control; the last two to
// the window, which hands them on to the control under them.
void commitOnScreen(QWidget* control, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(control, &commit);
}

void dropOnScreen(QWidget* control, const QString& text)
{
    QMimeData dragged;
    dragged.setText(text);
    const QPoint at = control->mapTo(control->window(), control->rect().center());
    QWindow* window = control->window()->windowHandle();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window, &drop);
}

void penOnScreen(QWidget* control)
{
    static const QPointingDevice pen(u"pen"_s, 1, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                                     QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    const QPointF at = control->mapTo(control->window(), control->rect().center());
    const QPointF global = control->mapToGlobal(control->rect().center());
    QWindow* window = control->window()->windowHandle();
    for (const auto& [type, pressure, buttons] : {std::tuple{QEvent::TabletPress, 0.8, Qt::MouseButtons(Qt::LeftButton)},
                                                  std::tuple{QEvent::TabletMove, 0.8, Qt::MouseButtons(Qt::LeftButton)},
                                                  std::tuple{QEvent::TabletRelease, 0.0, Qt::MouseButtons()}}) {
        QTabletEvent event(type, &pen, at, global, pressure, 0, 0, 0, 0, 0, {}, Qt::LeftButton, buttons);
        QCoreApplication::sendEvent(window, &event);
    }
}

// The kinds of the user's input that reach the controls watched while it lives, by name.
class InputReaching : public QObject {
public:
    explicit InputReaching(const std::vector<kiv::TextBox*>& controls)
    {
        for (QWidget* c : controls)
            c->installEventFilter(this);
    }
    QStringList kinds;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        static const QSet<QEvent::Type> input = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                                 QEvent::MouseMove,        QEvent::KeyPress,           QEvent::KeyRelease,
                                                 QEvent::InputMethod,      QEvent::DragEnter,          QEvent::DragMove,
                                                 QEvent::Drop,             QEvent::TabletPress,        QEvent::TabletMove,
                                                 QEvent::TabletRelease};
        const QString kind = QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type()));
        if (input.contains(event->type()) && !kinds.contains(kind))
            kinds << kind;
        return false;
    }
};

// A copy of this test that runs the program's part of the test function and row under way
// (KIV_LEAVE_PART), its store's disk held by the preloaded library until answer() lets it
// answer, at the latest when this goes: a test that fails lets the copy it leaves end.
class CopyOnAHeldDisk {
public:
    explicit CopyOnAHeldDisk(const QString& programFolder, const QStringList& options = {})
    {
        const QString tmp = base_.filePath(u"tmp"_s);
        QProcessEnvironment env = kivtest::fileSystemAnswers(QStringLiteral(KIV_FS_SHIM_LIBRARY), u"hold-reads"_s, programFolder,
                                                             base_.filePath(u"answers.log"_s));
        env.insert(u"TMPDIR"_s, tmp);
        env.insert(u"KIV_FS_SHIM_HOLD"_s, hold_);
        env.insert(u"KIV_LEAVE_PART"_s, u"1"_s);
        env.insert(u"KIV_LEAVE_LOG"_s, log_);
        env.insert(u"KIV_LEAVE_FOLDER"_s, programFolder);
        ready_ = QDir().mkpath(tmp) && kivtest::writeFile(hold_, "held");
        if (!ready_)
            return;
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   options + QStringList{QString::fromLatin1(QTest::currentTestFunction()) + u':' + QString::fromLatin1(QTest::currentDataTag())});
    }
    ~CopyOnAHeldDisk() { QFile::remove(hold_); }
    CopyOnAHeldDisk(const CopyOnAHeldDisk&) = delete;
    CopyOnAHeldDisk& operator=(const CopyOnAHeldDisk&) = delete;

    // Whether the copy was started on its held disk.
    bool ready() const { return ready_; }
    // The disk answers from now on.
    bool answer() { return QFile::remove(hold_); }
    // The copy's report, one line a step.
    const QString& log() const { return log_; }
    // What the copy reported and wrote, for a failure's message.
    QString output() { return reported(log_).join(u'\n') + u"\n---\n"_s + QString::fromLocal8Bit(copy.readAll()); }

private:
    QTemporaryDir base_;
    const QString hold_ = base_.filePath(u"hold"_s);
    const QString log_ = base_.filePath(u"copy.log"_s);
    bool ready_ = false;

public:
    // Declared last: it ends before the folder it runs in goes.
    QProcess copy;
};


} // namespace

class TestLeavingWhileWaiting : public QObject {
    Q_OBJECT
private slots:
    void leavingWhileSaveWaits_data();
    void leavingWhileSaveWaits();
    void noWindowLeftOnTheScreen_data();
    void noWindowLeftOnTheScreen();
    void quitWhileWaiting_data();
    void quitWhileWaiting();
    void everyRequestWaitsForTheSave_data();
    void everyRequestWaitsForTheSave();

private:
    void copyWhoseSaveWaits(const QString& way, int language);
    void copyOnTheScreen(const QString& what, const QString& way);
    void copyToldToQuit(const QString& what, bool onceTold);
    void copyEndedByRequests();
};

// The program's part, in the copy: a Save held by the preloaded library (its disk answers once
// the test removes the hold), the user's input tried while it waits, then the way out.
void TestLeavingWhileWaiting::copyWhoseSaveWaits(const QString& way, int language)
{
    kivtest::Program program;
    kiv::setProgramFolder(qEnvironmentVariable("KIV_LEAVE_FOLDER"));
    kivtest::setLanguage(language);
    kiv::setEndHandler({});
    kiv::store::setDiskAnswerLimit(kLimitMs);
    FrmMyValues& w = openWindow();
    typeInto(w.txtCash, kTyped[0]);
    typeInto(w.txtAr, kTyped[1]);
    QTest::keyClick(w.txtAr, Qt::Key_Return);
    program.dialogs.answer(kiv::vbOK); // Save waits for the disk
    program.dialogs.answer(kiv::vbYes); // Do you want to exit ?
    program.dialogs.whileOpen = [&](const kivtest::Prompt& asked) {
        if (asked.text.startsWith(inLanguage(language, u"Do you want to exit ?", u"Voulez-vous quitter ?"))) {
            report(u"asked "_s + asked.text);
            return;
        }
        report(u"told "_s + asked.text);
        // Once the box is closed the Save waits on: the user tries the window.
        QTimer::singleShot(100, [&, way, language] {
            QStringList problems;
            const auto* notice = w.findChild<QLabel*>(u"waitNotice"_s);
            const QString shouldSay = kiv::storewait::saveWaitsNotice(storeFile(), language);
            if (!notice || !notice->isVisible() || notice->text() != shouldSay)
                problems << u"the window does not say that Save waits: "_s + (notice ? notice->text() : u"no notice"_s);
            const std::size_t asked = program.dialogs.prompts().size();
            const QStringList typed = boxTexts(w);
            InputReaching reaching(w.figureBoxes());
            // Keys and clicks as the system gives them, and as a program driving the controls does.
            clickOnScreen(w.txtCash);
            typeOnScreen(&w, u"999"_s);
            QTest::keyClick(w.windowHandle(), Qt::Key_Delete);
            QTest::keyClick(w.windowHandle(), Qt::Key_Return);
            typeInto(w.txtCash, u"999"_s);
            QTest::keyClick(w.txtCash, Qt::Key_Return);
            for (QWidget* button : std::initializer_list<QWidget*>{w.cmdCear, w.cmdRestore, w.cmdSave}) {
                clickOnScreen(button);
                clickButton(button);
            }
            commitOnScreen(w.txtCash, u"777"_s);
            dropOnScreen(w.txtCash, u"777"_s);
            penOnScreen(w.txtCash);
            if (boxTexts(w) != typed)
                problems << u"the figures changed while Save waits: "_s + boxTexts(w).join(u' ');
            if (!reaching.kinds.isEmpty())
                problems << u"input reached a figure box while Save waits: "_s + reaching.kinds.join(u' ');
            if (program.dialogs.prompts().size() != asked)
                problems << u"a box was opened while Save waits: "_s + program.dialogs.last().text;
            report(u"tried "_s + (problems.isEmpty() ? u"nothing changed"_s : problems.join(u"; "_s)));
            report(u"leaving"_s);
            if (way == u"close box")
                w.windowHandle()->close(); // as the window manager asks
            else
                clickOnScreen(w.cmdQuit);
            report(u"not ended"_s);
        });
    };
    clickButton(w.cmdSave);
    report(u"Save returned"_s);
}

void TestLeavingWhileWaiting::leavingWhileSaveWaits_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("language");
    QTest::newRow("Exit, English") << u"Exit"_s << 0;
    QTest::newRow("Exit, French") << u"Exit"_s << 1;
    QTest::newRow("close box") << u"close box"_s << 0;
}

// While a Save waits for its disk: the window says so, the figures can't be changed, no other
// Save, Restore or Clear starts; Exit asks its question, which says that the figures will be
// saved if the disk answers, and the close box ends the program at once. The program then ends
// when the Save does, once the disk answers: the store holds the figures.
void TestLeavingWhileWaiting::leavingWhileSaveWaits()
{
    QFETCH(QString, way);
    QFETCH(int, language);
    if (qEnvironmentVariableIsSet("KIV_LEAVE_PART")) {
        copyWhoseSaveWaits(way, language);
        return;
    }
    kivtest::Program program;
    writeZeros();
    const QByteArray before = kivtest::readFile(storeFile());
    CopyOnAHeldDisk held(program.folder());
    QVERIFY(held.ready());
    QProcess& copy = held.copy;
    const QString& log = held.log();
    const auto output = [&] { return held.output(); };

    const QString told = waitForReport(log, u"told "_s, copy, 60000);
    QVERIFY2(told == u"told "_s + kiv::store::waitingMessage(storeFile(), language), qPrintable(output()));
    const QString tried = waitForReport(log, u"tried "_s, copy, 20000);
    QVERIFY2(tried == u"tried nothing changed"_s, qPrintable(output()));
    QVERIFY2(!waitForReport(log, u"leaving"_s, copy, 20000).isEmpty(), qPrintable(output()));
    if (way == u"Exit") {
        const QString asked = waitForReport(log, u"asked "_s, copy, 20000);
        const QString question = (inLanguage(language, u"Do you want to exit ?", u"Voulez-vous quitter ?")) + u"\\n\\n"_s
                                 + kiv::storewait::exitWhileSaveWaits(storeFile(), language);
        QVERIFY2(asked == u"asked "_s + question, qPrintable(output()));
    }
    // The program has ended for the user (no handler of the window ran on after the way out),
    // and waits for its Save, out of sight, while the disk does not answer.
    QTest::qWait(700);
    QVERIFY2(copy.state() == QProcess::Running, qPrintable(output()));
    const QStringList lines = reported(log);
    QVERIFY2(!lines.contains(u"not ended"_s) && !lines.contains(u"Save returned"_s), qPrintable(output()));
    QCOMPARE(kivtest::readFile(storeFile()), before);
    QVERIFY(held.answer());
    QVERIFY2(copy.waitForFinished(30000), qPrintable(output()));
    QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0, qPrintable(output()));
    // Saved once the disk answered.
    const auto restored = kiv::store::restore(kiv::values::savedOneYearFigures());
    QVERIFY(std::holds_alternative<QStringList>(restored));
    const QStringList saved = std::get<QStringList>(restored);
    QVERIFY2(saved.contains(u" 1500"_s) && saved.contains(u"-2.5"_s), qPrintable(saved.join(u' ')));
}

// The program's part, in the copy, on the display: the window shown, then (once the test has
// stopped the disk's server) a Restore told that the disk does not answer, or a Save that waits;
// then Exit, or the test's request to end (SIGTERM), or the windows' thread stuck on the disk
// itself while the test asks twice.
void TestLeavingWhileWaiting::copyOnTheScreen(const QString& what, const QString& way)
{
    kivtest::Program program;
    kiv::setProgramFolder(qEnvironmentVariable("KIV_LEAVE_FOLDER"));
    kiv::setEndHandler({});
    kiv::endOnRequest();
    kiv::store::setDiskAnswerLimit(1000);
    FrmMyValues& w = openWindow();
    typeInto(w.txtCash, kTyped[0]);
    QTest::keyClick(w.txtCash, Qt::Key_Return);
    report(u"shown"_s);
    const QString go = qEnvironmentVariable("KIV_LEAVE_GO");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(go), 60000);
    bool told = false;
    program.dialogs.whileOpen = [&](const kivtest::Prompt& asked) {
        report(u"told "_s + asked.text);
        if (what != u"Save" || std::exchange(told, true))
            return;
        // Once the box is closed the Save waits on.
        QTimer::singleShot(100, [&, way] {
            report(u"leaving"_s);
            if (way == u"Exit") {
                clickOnScreen(w.cmdQuit);
            } else if (way == u"stuck") {
                // A look-up on the disk that does not answer: the windows' thread waits in the
                // system, and runs no event until the disk answers.
                report(u"stuck"_s);
                QFileInfo::exists(kiv::joinPath(qEnvironmentVariable("KIV_LEAVE_FOLDER"), u"nowhere"_s));
            }
        });
    };
    program.dialogs.answer(kiv::vbOK);
    program.dialogs.answer(kiv::vbYes);
    if (what == u"Restore") {
        clickButton(w.cmdRestore);
        report(u"leaving"_s);
        if (way == u"Exit")
            clickButton(w.cmdQuit);
        else
            QTest::qWait(120000);
    } else {
        clickButton(w.cmdSave);
    }
    report(u"not ended"_s);
}

void TestLeavingWhileWaiting::noWindowLeftOnTheScreen_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("way");
    QTest::newRow("Exit after a Restore told that the disk does not answer") << u"Restore"_s << u"Exit"_s;
    QTest::newRow("SIGTERM while a Save waits") << u"Save"_s << u"SIGTERM"_s;
    QTest::newRow("Exit while a Save waits") << u"Save"_s << u"Exit"_s;
    QTest::newRow("SIGTERM after a Restore told that the disk does not answer") << u"Restore"_s << u"SIGTERM"_s;
    QTest::newRow("SIGTERM twice while the windows' thread waits for the disk") << u"Save"_s << u"stuck"_s;
}

// The windows go at once, whatever the program's threads still wait for in the system: the X
// server or the Wayland compositor keeps none of them, while the process waits there for the
// disk (a Save's outcome, or a Restore's read that nobody needs any more). The disk answers
// again: the process ends, and a Save ended by Exit or SIGTERM has saved the figures. When the
// windows' thread itself waits for the disk, the first request cannot be heard there: a second
// one takes the windows away all the same and ends the process.
void TestLeavingWhileWaiting::noWindowLeftOnTheScreen()
{
    QFETCH(QString, what);
    QFETCH(QString, way);
    if (qEnvironmentVariableIsSet("KIV_LEAVE_PART")) {
        copyOnTheScreen(what, way);
        return;
    }
    if (QGuiApplication::platformName() == u"wayland"_s) {
        if (QStandardPaths::findExecutable(u"weston-debug"_s).isEmpty())
            QSKIP("needs weston-debug (weston)");
    } else if (QGuiApplication::platformName() != u"xcb") {
        QSKIP("needs an X server or a Wayland compositor (run by tests/screens/two_screens.sh or wayland.sh)");
    } else if (QStandardPaths::findExecutable(u"xwininfo"_s).isEmpty()) {
        QSKIP("needs xwininfo (x11-utils)");
    }
    kivtest::Program program;
    writeZeros();
    QTemporaryDir base;
    const QString point = base.filePath(u"disk"_s), log = base.filePath(u"copy.log"_s), go = base.filePath(u"go"_s);
    const QString tmp = base.filePath(u"tmp"_s);
    QVERIFY(QDir().mkpath(point) && QDir().mkpath(tmp));
    kivtest::StoppableFolder disk;
    if (const QString why = disk.mount(program.folder(), point); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QSet<QString> before = windowsOnTheServer();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_s, tmp);
    env.insert(u"KIV_LEAVE_PART"_s, u"1"_s);
    env.insert(u"KIV_LEAVE_LOG"_s, log);
    env.insert(u"KIV_LEAVE_GO"_s, go);
    env.insert(u"KIV_LEAVE_FOLDER"_s, point);
    QProcess copy;
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction()) + u':' + QString::fromLatin1(QTest::currentDataTag())});
    const qint64 copyId = copy.processId();
    // A test that fails lets the disk answer before it ends the copy, which the disk holds.
    const auto answersAtTheEnd = qScopeGuard([&disk] { disk.answerAgain(); });
    const auto output = [&] { return (reported(log).join(u'\n') + u"\n---\n"_s + QString::fromLocal8Bit(copy.readAll())); };
    QVERIFY2(!waitForReport(log, u"shown"_s, copy, 60000).isEmpty(), qPrintable(output()));
    // Shown by the program; on the display once the server has mapped it (a Wayland compositor
    // shows a surface only once the program has drawn its first frame, late on a busy machine).
    QElapsedTimer mapping;
    mapping.start();
    while ((windowsOnTheServer(copyId) - before).isEmpty() && mapping.elapsed() < 20000)
        QTest::qWait(50);
    QVERIFY2(!(windowsOnTheServer(copyId) - before).isEmpty(), "the window is not on the display");
    disk.stopAnswering();
    QVERIFY(kivtest::writeFile(go, "go"));
    const QString told = waitForReport(log, u"told "_s, copy, 60000);
    if (what == u"Restore") {
        QVERIFY2(told.contains(u"does not answer"_s), qPrintable(output()));
    } else {
        QVERIFY2(told == u"told "_s + kiv::store::waitingMessage(kiv::joinPath(point, kiv::values::savedOneYearFigures().fileName), 0),
                 qPrintable(output()));
    }
    QVERIFY2(!waitForReport(log, u"leaving"_s, copy, 20000).isEmpty(), qPrintable(output()));
    if (way == u"SIGTERM") {
        QTest::qWait(200);
        ::kill(static_cast<pid_t>(copy.processId()), SIGTERM);
    } else if (way == u"stuck") {
        QVERIFY2(!waitForReport(log, u"stuck"_s, copy, 20000).isEmpty(), qPrintable(output()));
        QTest::qWait(300);
        ::kill(static_cast<pid_t>(copy.processId()), SIGTERM);
        QTest::qWait(500);
        QVERIFY2(!(windowsOnTheServer(copyId) - before).isEmpty(), "the windows' thread did not wait for the disk");
        ::kill(static_cast<pid_t>(copy.processId()), SIGTERM);
    }
    // Gone at once: the X server has none of the program's windows left, within a bound that
    // only a machine many times too slow reaches, while the process still waits for the disk.
    QElapsedTimer clock;
    clock.start();
    QSet<QString> left = windowsOnTheServer(copyId) - before;
    while (!left.isEmpty() && clock.elapsed() < 3000) {
        QTest::qWait(20);
        left = windowsOnTheServer(copyId) - before;
    }
    qInfo("the windows were gone %lld ms after the way out", clock.elapsed());
    QVERIFY2(left.isEmpty(), qPrintable(u"windows left on the display: "_s + QStringList(left.begin(), left.end()).join(u' ') + u"\n"_s + output()));
    QVERIFY2(copy.state() == QProcess::Running, "the program ended before its disk answered: the disk did not hold it");
    QVERIFY2(!reported(log).contains(u"not ended"_s), qPrintable(output()));
    disk.answerAgain();
    QVERIFY2(copy.waitForFinished(30000), qPrintable(output()));
    qInfo("the copy ended: %s %d", copy.exitStatus() == QProcess::NormalExit ? "exit code" : "signal", copy.exitCode());
    if (way == u"Exit") {
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0, qPrintable(output()));
    } else {
        // Ended by the request, as the one who sent it expects.
        QVERIFY2(copy.exitStatus() == QProcess::CrashExit && copy.exitCode() == SIGTERM, qPrintable(output()));
    }
    if (what == u"Restore")
        return;
    const auto restored = kiv::store::restore(kiv::values::savedOneYearFigures());
    QVERIFY(std::holds_alternative<QStringList>(restored));
    // Ended at once, the second request did not wait for the Save: the store is whole, the old
    // one or the new one.
    if (way == u"stuck")
        return;
    // Ended once its Save had ended: the figures are saved.
    QVERIFY2(std::get<QStringList>(restored).contains(u" 1500"_s), qPrintable(std::get<QStringList>(restored).join(u' ')));
}

// The program's part, in the copy: the window in the program's own event loop, a Save or a
// Restore held by the preloaded library, and the application told to quit (as the end of the
// user's session tells it) while the window waits: before the answer limit, or once the user
// has been told that Save waits for the disk. Told so, the application ends every event loop
// under way, and each one begun after that returns at once.
void TestLeavingWhileWaiting::copyToldToQuit(const QString& what, bool onceTold)
{
    kivtest::Program program;
    kiv::setProgramFolder(qEnvironmentVariable("KIV_LEAVE_FOLDER"));
    kiv::setEndHandler({});
    // Before the limit: one that no busy machine's pause between the quit and the wait reaches.
    kiv::store::setDiskAnswerLimit(onceTold ? kLimitMs : 60000);
    FrmMyValues& w = openWindow();
    typeInto(w.txtCash, kTyped[0]);
    typeInto(w.txtAr, kTyped[1]);
    QTest::keyClick(w.txtAr, Qt::Key_Tab);
    const auto quit = [] {
        report(u"quitting"_s);
        QCoreApplication::exit(0);
    };
    program.dialogs.acceptAll();
    program.dialogs.whileOpen = [&](const kivtest::Prompt& asked) {
        report(u"told "_s + asked.text);
        if (onceTold && asked.text == kiv::store::waitingMessage(storeFile(), 0))
            QTimer::singleShot(100, quit);
    };
    if (!onceTold)
        QTimer::singleShot(kLimitMs, quit);
    QTimer::singleShot(0, [&] {
        clickButton(what == u"Save" ? w.cmdSave : w.cmdRestore);
        report(what + u" returned"_s);
    });
    QCoreApplication::exec();
    report(u"not ended"_s);
}

void TestLeavingWhileWaiting::quitWhileWaiting_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("onceTold");
    QTest::newRow("Save, once told that it waits") << u"Save"_s << true;
    QTest::newRow("Save, before the limit") << u"Save"_s << false;
    QTest::newRow("Restore, before the limit") << u"Restore"_s << false;
}

// The application told to quit while a Save waits for its disk leaves as Exit does: no word of
// success while the disk still holds the Save, the windows gone, the Save waited for out of
// sight; the process ends once the disk answers, and the store holds the figures. Told to quit
// while a Restore waits, it leaves at once: nothing is restored, nothing told.
void TestLeavingWhileWaiting::quitWhileWaiting()
{
    QFETCH(QString, what);
    QFETCH(bool, onceTold);
    if (qEnvironmentVariableIsSet("KIV_LEAVE_PART")) {
        copyToldToQuit(what, onceTold);
        return;
    }
    kivtest::Program program;
    writeZeros();
    const QByteArray before = kivtest::readFile(storeFile());
    CopyOnAHeldDisk held(program.folder());
    QVERIFY(held.ready());
    QProcess& copy = held.copy;
    const QString& log = held.log();
    const auto output = [&] { return held.output(); };

    QVERIFY2(!waitForReport(log, u"quitting"_s, copy, 60000).isEmpty(), qPrintable(output()));
    // What the user is told: at most that Save waits for the disk, never more.
    const auto toldOnlyThatItWaits = [&] {
        for (const QString& line : reported(log))
            if (line.startsWith(u"told "_s) && (!onceTold || line != u"told "_s + kiv::store::waitingMessage(storeFile(), 0)))
                return false;
        return true;
    };
    if (what == u"Restore") {
        // Nobody needs the Restore's answer any more: the process ends around its held read.
        QVERIFY2(copy.state() == QProcess::NotRunning || copy.waitForFinished(30000), qPrintable(output()));
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0, qPrintable(output()));
        QVERIFY2(toldOnlyThatItWaits() && !reported(log).contains(u"Restore returned"_s) && !reported(log).contains(u"not ended"_s), qPrintable(output()));
        return;
    }
    // The program has left (no handler of the window ran on), and waits for its Save out of
    // sight while the disk does not answer.
    QTest::qWait(700);
    QVERIFY2(copy.state() == QProcess::Running, qPrintable(output()));
    QVERIFY2(toldOnlyThatItWaits(), qPrintable(output()));
    QVERIFY2(!reported(log).contains(u"Save returned"_s) && !reported(log).contains(u"not ended"_s), qPrintable(output()));
    QCOMPARE(kivtest::readFile(storeFile()), before);
    QVERIFY(held.answer());
    QVERIFY2(copy.waitForFinished(30000), qPrintable(output()));
    QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0, qPrintable(output()));
    QVERIFY2(toldOnlyThatItWaits() && !reported(log).contains(u"Save returned"_s), qPrintable(output()));
    // Saved once the disk answered.
    const auto restored = kiv::store::restore(kiv::values::savedOneYearFigures());
    QVERIFY(std::holds_alternative<QStringList>(restored));
    const QStringList saved = std::get<QStringList>(restored);
    QVERIFY2(saved.contains(u" 1500"_s) && saved.contains(u"-2.5"_s), qPrintable(saved.join(u' ')));
}

// The program's part, in the copy: a Save held by the preloaded library, while the test asks
// the program to end.
void TestLeavingWhileWaiting::copyEndedByRequests()
{
    kivtest::Program program;
    kiv::setProgramFolder(qEnvironmentVariable("KIV_LEAVE_FOLDER"));
    kiv::setEndHandler({});
    kiv::endOnRequest();
    kiv::store::setDiskAnswerLimit(kLimitMs);
    FrmMyValues& w = openWindow();
    typeInto(w.txtCash, kTyped[0]);
    typeInto(w.txtAr, kTyped[1]);
    QTest::keyClick(w.txtAr, Qt::Key_Return);
    program.dialogs.answer(kiv::vbOK); // Save waits for the disk
    program.dialogs.whileOpen = [](const kivtest::Prompt& asked) { report(u"told "_s + asked.text); };
    clickButton(w.cmdSave);
    report(u"not ended"_s);
}

void TestLeavingWhileWaiting::everyRequestWaitsForTheSave_data()
{
    QTest::addColumn<QList<int>>("requests");
    QTest::newRow("SIGHUP: the terminal closed, the session ended") << QList<int>{SIGHUP};
    QTest::newRow("SIGINT: an interrupt") << QList<int>{SIGINT};
    QTest::newRow("SIGTERM, then SIGTERM again") << QList<int>{SIGTERM, SIGTERM};
    QTest::newRow("SIGHUP, then SIGINT") << QList<int>{SIGHUP, SIGINT};
}

// Every request to end the program waits for a Save under way, as Exit does: the process ends
// by that signal once the disk has answered, and the store holds the figures typed. A second
// request does not wait: the process ends at once by it, the Save cut off and the store whole
// (the old one).
void TestLeavingWhileWaiting::everyRequestWaitsForTheSave()
{
    QFETCH(QList<int>, requests);
    if (qEnvironmentVariableIsSet("KIV_LEAVE_PART")) {
        copyEndedByRequests();
        return;
    }
    kivtest::Program program;
    writeZeros();
    const QByteArray before = kivtest::readFile(storeFile());
    // The copy ends as the program does: the test library's own handling of these signals stays
    // out of it.
    CopyOnAHeldDisk held(program.folder(), {u"-nocrashhandler"_s});
    QVERIFY(held.ready());
    QProcess& copy = held.copy;
    const QString& log = held.log();
    const auto output = [&] { return held.output(); };
    const QString told = waitForReport(log, u"told "_s, copy, 60000);
    QVERIFY2(told == u"told "_s + kiv::store::waitingMessage(storeFile(), 0), qPrintable(output()));
    QTest::qWait(200);
    const auto pid = static_cast<pid_t>(copy.processId());
    ::kill(pid, requests[0]);
    if (requests.size() > 1) {
        QTest::qWait(300);
        QVERIFY2(copy.state() == QProcess::Running, qPrintable(output()));
        QElapsedTimer clock;
        clock.start();
        ::kill(pid, requests[1]);
        copy.waitForFinished(5000);
        qInfo("the process ended %lld ms after the second request", clock.elapsed());
        QVERIFY2(copy.state() == QProcess::NotRunning && clock.elapsed() < 1000, qPrintable(output()));
        QVERIFY2(copy.exitStatus() == QProcess::CrashExit && copy.exitCode() == requests[1], qPrintable(output()));
        QCOMPARE(kivtest::readFile(storeFile()), before);
        return;
    }
    // The program waits for its Save, while the disk does not answer.
    QTest::qWait(700);
    QVERIFY2(copy.state() == QProcess::Running, qPrintable(output()));
    QVERIFY2(!reported(log).contains(u"not ended"_s), qPrintable(output()));
    QCOMPARE(kivtest::readFile(storeFile()), before);
    QVERIFY(held.answer());
    QVERIFY2(copy.waitForFinished(30000), qPrintable(output()));
    QVERIFY2(copy.exitStatus() == QProcess::CrashExit && copy.exitCode() == requests[0], qPrintable(output()));
    const auto restored = kiv::store::restore(kiv::values::savedOneYearFigures());
    QVERIFY(std::holds_alternative<QStringList>(restored));
    const QStringList saved = std::get<QStringList>(restored);
    QVERIFY2(saved.contains(u" 1500"_s) && saved.contains(u"-2.5"_s), qPrintable(saved.join(u' ')));
}

KIV_TEST_MAIN(TestLeavingWhileWaiting)
#include "tst_leaving_while_waiting.moc"
