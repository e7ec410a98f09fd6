/*
 * Test support for a Qt program: it swaps in scripted providers, resets global program state,
 * checks widget pictures pixel by pixel and runs work in child processes. ScriptedDialogs and
 * RecordingHelp install themselves as the dialog or help provider for their lifetime and put the
 * previous one back when destroyed; Program does the same for forms, module state, screen size and
 * folders. The picture checks grab a control and compare it with a twin drawn by a plain Qt
 * widget, or with itself before and after a change. The process helpers fork, kill, mount disks or
 * rerun the running test case under another user or a preloaded library. detail::exec reads the
 * part settings from the environment into parts(), and inThisPart later consults them to split one
 * test class over several runs.
 */
#include "test_support.h"

#include "platform/controls.h"
#include "platform/db/engines.h"
#include "platform/form.h"
#include "platform/text_fit.h"
#include "platform/program_folder.h"
#include "platform/spreadsheet/automation.h"
#include "shell/app_setup.h"
#include "shell/editions.h"
#include "shell/frm_menuselect.h"
#include "shell/module1.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextLayout>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace kivtest {

// Keeps the provider it replaced, so nested instances put their providers back in reverse order of
// construction.
ScriptedDialogs::ScriptedDialogs()
    : previous_(kiv::setDialogProvider(this))
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    kiv::setDialogProvider(previous_);
}

// Queued answers are used first in, first out, one for each message box shown.
void ScriptedDialogs::answer(int button)
{
    messages_.push_back(button);
}

void ScriptedDialogs::answerInput(const QString& text)
{
    inputs_.push_back(text);
}

// Records the prompt and lets whileOpen look at it while the box is open. It then returns the next
// queued button or, with none queued, the first button of the style's set.
int ScriptedDialogs::message(const QString& prompt, int style, const QString& title)
{
    Prompt p;
    p.kind = Prompt::Kind::Message;
    p.text = prompt;
    p.style = style;
    p.title = title;
    prompts_.push_back(p);
    if (whileOpen)
        whileOpen(p);
    // The low three bits pick the button set. A style whose bits equal vbAbortRetryIgnore makes
    // vbAbort the answer when nothing is queued; any set not named here answers vbOK.
    const int buttons = style & 7;
    const int first = (buttons == kiv::vbYesNo || buttons == kiv::vbYesNoCancel) ? kiv::vbYes
                      : buttons == kiv::vbAbortRetryIgnore                       ? kiv::vbAbort
                      : buttons == kiv::vbRetryCancel                            ? kiv::vbRetry
                                                                                 : kiv::vbOK;
    if (messages_.empty()) {
        if (!acceptAll_)
            QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + prompt), __FILE__, __LINE__);
        // qFail only records the failure, so the code under test still receives an answer and goes
        // on.
        return first;
    }
    const int a = messages_.front();
    messages_.pop_front();
    return a;
}

QString ScriptedDialogs::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    Prompt p;
    p.kind = Prompt::Kind::Input;
    p.text = prompt;
    p.title = title;
    p.defaultText = defaultText;
    prompts_.push_back(p);
    if (whileOpen)
        whileOpen(p);
    // Inputs have no accept-all mode: an unqueued input box always fails the test and gets an
    // empty string.
    if (inputs_.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected input box: ") + prompt), __FILE__, __LINE__);
        return QString();
    }
    const QString a = inputs_.front();
    inputs_.pop_front();
    return a;
}

// The texts of every prompt shown, messages and inputs mixed, in the order they appeared.
QStringList ScriptedDialogs::texts() const
{
    QStringList list;
    for (const Prompt& p : prompts_)
        list << p.text;
    return list;
}

// A default Prompt when nothing has been shown yet.
Prompt ScriptedDialogs::last() const
{
    return prompts_.empty() ? Prompt() : prompts_.back();
}

RecordingHelp::RecordingHelp()
    : previous_(kiv::setHelpProvider(this))
{
}

RecordingHelp::~RecordingHelp()
{
    kiv::setHelpProvider(previous_);
}

// The End handler throws ProgramEnded, so an End in the code under test unwinds to the test
// instead of quitting; guardedCall names it if it escapes a test slot. The program and user data
// folders point at this fixture's own folders.
Program::Program(QSizeF screenTwips)
{
    kiv::resetAllForms();
    kiv::resetModule1();
    kiv::setEndHandler([] { throw kiv::ProgramEnded{}; });
    kiv::setScreenSizeTwips(screenTwips);
    kiv::setWindowFrameMargins(std::nullopt);
    kiv::setProgramFolder(dir_.path());
    kiv::setUserDataFolder(userFolder());
}

Program::~Program()
{
    kiv::resetAllForms();
    kiv::resetModule1();
    // Flushes widgets scheduled with deleteLater by the reset, so none of them outlives this
    // fixture into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kiv::setProgramFolder(QString());
    kiv::setUserDataFolder(QString());
    kiv::setScreenSizeTwips(std::nullopt);
    kiv::setWindowFrameMargins(std::nullopt);
    kiv::setEndHandler({});
}

// QFile::copy does not overwrite an existing file, hence the remove first. The permissions leave
// the copy writable by its owner even when the source was read-only.
void Program::addFile(const QString& source, const QString& name) const
{
    const QString target = kiv::joinPath(dir_.path(), name);
    QFile::remove(target);
    QFile::copy(source, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// A file that can't be opened is skipped silently.
void Program::writeFile(const QString& name, const QByteArray& content) const
{
    QFile f(kiv::joinPath(dir_.path(), name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QString fixturesDir()
{
    return sourceDir() + QStringLiteral("/tests/fixtures");
}

// Lets tests check for the jet fixtures folder before relying on it.
bool fixturesPresent()
{
    return QFileInfo(fixturesDir() + QStringLiteral("/jet")).isDir();
}

QString jetFixture(const QString& name)
{
    return fixturesDir() + QStringLiteral("/jet/") + name;
}

// The environment variable overrides the folder fixed at build time.
QString sourceDir()
{
    return qEnvironmentVariable("KIV_SOURCE_DIR", QStringLiteral(KIV_BUILD_SOURCE_DIR));
}

QString programDir()
{
    return qEnvironmentVariable("KIV_PROGRAM_DIR", QStringLiteral(KIV_BUILD_PROGRAM_DIR));
}

// An unknown option leaves everything but gDataPath as it was. An edition without its own database
// file uses the fixed other-sample name and records it in gOtherDbName.
void useSampleEdition(const Program& program, const QString& option)
{
    gDataPath = program.folder();
    const kiv::Edition* e = kiv::editionByOption(option);
    if (!e)
        return;
    QString file = e->database ? QString::fromUtf16(e->database) : QStringLiteral("KIV_OTHER_Sample.mdb");
    if (!e->database)
        gOtherDbName = file;
    QString sample = programDir() + u'/' + file;
    // A missing sample falls back to vol1 for one-year editions and vol3 for the others, still
    // copied under the edition's own file name.
    if (!QFileInfo::exists(sample))
        sample = programDir() + (e->kind == kiv::EditionKind::OneYear ? QStringLiteral("/kiv_vol1.mdb") : QStringLiteral("/kiv_vol3.mdb"));
    program.addFile(sample, file);
    frmMenuselect().editionOption(option)->setChecked(true);
}

// Language 0 gives the letter E and any other value F, so language 1 reads descriptions from
// IndustryDescriptionF.
void setLanguage(int language)
{
    gLanguage = static_cast<std::int16_t>(language);
    gLangLetter = language == 0 ? QStringLiteral("E") : QStringLiteral("F");
    gDescField = QStringLiteral("IndustryDescription") + gLangLetter;
}

void click(QWidget* control)
{
    // On failure QVERIFY2 returns from click, so a hidden or disabled control is never clicked.
    QVERIFY2(control && control->isVisible() && control->isEnabled(), control ? qPrintable(control->objectName()) : "no control");
    QTest::mouseClick(control, Qt::LeftButton);
}

// The entry must match exactly, case included. It is chosen by setting the popup view's current
// row and pressing Return there, not by setCurrentIndex on the box.
void choose(QComboBox* box, const QString& entry)
{
    const int i = box->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY2(i >= 0, qPrintable(entry));
    box->showPopup();
    QAbstractItemView* view = box->view();
    view->setCurrentIndex(view->model()->index(i, 0));
    QTest::keyClick(view, Qt::Key_Return);
    box->hidePopup();
}

// Copies every .rpt file in the program directory into the fixture's program folder.
void useSampleTemplates(const Program& program)
{
    for (const QString& name : QDir(programDir()).entryList({QStringLiteral("*.rpt")}, QDir::Files))
        program.addFile(programDir() + u'/' + name, name);
}

// Compares a control's picture without and with its focus mark. The changed pixels must span at
// least 12 x 8, and there must be enough of them to outline that area. At most a tenth of them may
// be faint.
std::optional<QString> focusMarkProblem(const QImage& plain, const QImage& marked)
{
    if (plain.size() != marked.size())
        return QStringLiteral("the control changed its size");
    const auto luma = [](QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); };
    QRect changed;
    int dots = 0, faint = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != marked.pixel(x, y)) {
                changed |= QRect(x, y, 1, 1);
                ++dots;
                // Faint means the brightness differs by less than 96 of 255, with the usual
                // 0.299/0.587/0.114 weights.
                if (std::abs(luma(plain.pixel(x, y)) - luma(marked.pixel(x, y))) < 96)
                    ++faint;
            }
    if (changed.width() < 12 || changed.height() < 8)
        return QStringLiteral("no mark of some size (%1 x %2 pixels change)").arg(changed.width()).arg(changed.height());
    // A dotted outline of the changed rectangle has about as many dots as its width and height.
    if (dots < (changed.width() + changed.height()) * 4 / 5)
        return QStringLiteral("%1 dots do not outline %2 x %3 pixels").arg(dots).arg(changed.width()).arg(changed.height());
    if (faint > dots / 10)
        return QStringLiteral("%1 of its %2 dots hardly differ from what they cover").arg(faint).arg(dots);
    return std::nullopt;
}

// Runs work(copy, round) in copies forked children, each for rounds rounds. It returns every
// non-empty reason they gave, plus abnormal ends and failed forks; an empty list means all went
// well.
QStringList inParallelProcesses(int copies, int rounds, const std::function<QString(int, int)>& work)
{
    // The start pipe is a barrier: no child writes to it, and its read returns only once every
    // write end is closed, which releases all children together.
    int start[2], reasons[2];
    if (::pipe(start) != 0 || ::pipe(reasons) != 0)
        return {QStringLiteral("no pipe")};
    std::vector<pid_t> children;
    for (int copy = 1; copy <= copies; ++copy) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(start[1]);
            ::close(reasons[0]);
            char go = 0;
            (void)::read(start[0], &go, 1); // returns when the parent closes its end: all start
            for (int round = 1; round <= rounds; ++round) {
                const QString why = work(copy, round);
                if (!why.isEmpty()) {
                    // One line of a pipe's atomic size, so that the lines of the copies never mix.
                    QByteArray line = QStringLiteral("copy %1, round %2: %3").arg(copy).arg(round).arg(why).toUtf8().left(PIPE_BUF - 1);
                    // Newlines are flattened, so each reason stays one line when the parent splits
                    // what it read.
                    line.replace('\n', ' ');
                    line += '\n';
                    (void)::write(reasons[1], line.constData(), static_cast<size_t>(line.size()));
                }
            }
            ::_exit(0);
        }
        // A failed fork (-1) is not waited for; the count check below reports it instead.
        if (child > 0)
            children.push_back(child);
    }
    ::close(start[0]);
    ::close(reasons[1]);
    ::close(start[1]);
    QByteArray all;
    char buffer[4096];
    // Reads until end of file, which comes once every child has exited and so closed its reasons
    // write end. EINTR is retried and any other error stops the read.
    for (ssize_t n; (n = ::read(reasons[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            all.append(buffer, n);
        else if (errno != EINTR)
            break;
    ::close(reasons[0]);
    QStringList failed;
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal or exiting non-zero counts as a failure even when it wrote no
        // reason.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed << QStringLiteral("a copy ended abnormally (status %1)").arg(status);
    }
    if (static_cast<int>(children.size()) != copies)
        failed << QStringLiteral("only %1 of %2 copies started").arg(children.size()).arg(copies);
    for (const QByteArray& line : all.split('\n'))
        if (!line.isEmpty())
            failed << QString::fromUtf8(line);
    return failed;
}

// Returns the tool's exit code, or -1 when it didn't start within 10 s, crashed, or was still
// running after 60 s plus a kill. said gets stdout and stderr merged and trimmed.
int runTool(const QString& program, const QStringList& arguments, QString* said)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return -1;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (said)
        *said = QString::fromLocal8Bit(p.readAll()).trimmed();
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Unmounts first, falling back to a lazy unmount, and only then detaches the loop device the mount
// used.
FuseDisk::~FuseDisk()
{
    if (mounted_ && runTool(QStringLiteral("fusermount"), {QStringLiteral("-u"), point_}) != 0)
        runTool(QStringLiteral("fusermount"), {QStringLiteral("-uz"), point_});
    if (!loop_.isEmpty())
        runTool(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
}

// Makes a 64 MiB image in folder, formats it as FAT or exFAT and mounts it through FUSE at
// folder/disk. Returns an empty string on success and otherwise a reason. Each tool is looked up
// on PATH or in the system folders.
QString FuseDisk::mount(const QString& kind, const QString& folder)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("the machine has no /dev/fuse");
    const bool fat = kind == u"fat";
    const QString format = fat ? QStringLiteral("mkfs.vfat") : QStringLiteral("mkfs.exfat");
    const QString mounter = fat ? QStringLiteral("fusefat") : QStringLiteral("mount.exfat-fuse");
    const QStringList system{QStringLiteral("/sbin"), QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")};
    for (const QString& tool : {format, mounter, QStringLiteral("fusermount")})
        if (QStandardPaths::findExecutable(tool).isEmpty() && QStandardPaths::findExecutable(tool, system).isEmpty())
            return tool + QStringLiteral(" is not installed (packages dosfstools, fusefat, exfatprogs, exfat-fuse, fuse3)");
    const QString image = folder + QStringLiteral("/disk.img");
    point_ = folder + QStringLiteral("/disk");
    QDir().mkpath(point_);
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(64 << 20))
        return QStringLiteral("no room for a disk image");
    file.close();
    QString said;
    if (runTool(QStandardPaths::findExecutable(format, system), {image}, &said) != 0)
        return format + QStringLiteral(" failed: ") + said;
    QString device = image;
    if (!fat) {
        // exfat-fuse mounts a block device only.
        if (runTool(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &said) != 0)
            return QStringLiteral("no loop device can be set up here: ") + said;
        // losetup --show prints the device it chose; it is kept so the destructor can detach it.
        loop_ = said;
        device = loop_;
    }
    const QStringList arguments = fat ? QStringList{QStringLiteral("-o"), QStringLiteral("rw+"), device, point_} : QStringList{device, point_};
    if (runTool(QStandardPaths::findExecutable(mounter, system), arguments, &said) != 0)
        return mounter + QStringLiteral(" could not mount the image: ") + said;
    mounted_ = true;
    return QString();
}

// With an empty kind the folder is made directly under base. Otherwise a disk of that kind is
// mounted in base and the folder is made on it. Failures return an empty string and set why when
// given.
QString FuseDisk::folderOn(const QString& kind, const QString& base, const QString& name, QString* why)
{
    QString folder = base + u'/' + name;
    if (!kind.isEmpty()) {
        const QString failed = mount(kind, base);
        if (!failed.isEmpty()) {
            if (why)
                *why = failed;
            return QString();
        }
        folder = point() + u'/' + name;
    }
    if (!QDir().mkpath(folder)) {
        if (why)
            *why = QStringLiteral("the folder %1 could not be made").arg(folder);
        return QString();
    }
    return folder;
}

// Runs work in a forked child and kills it after delayUs microseconds. Returns true only when the
// child died of that SIGKILL, so false means work finished first or the fork failed. A finished
// child stays a zombie until waitpid, so the kill cannot reach another process.
bool killedWhileRunning(const std::function<void()>& work, int delayUs)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // No core files for the deliberately killed child.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        work();
        ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// work calls mark at chosen points. Each call sends its CLOCK_MONOTONIC moment to the parent, and
// the marks-th call sets up a SIGKILL after delayUs. markedUs receives the moments in microseconds
// since this call began; the clock is system-wide, so child and parent readings compare.
bool killedAfterMark(const std::function<void(const std::function<void()>& mark)>& work, int marks, int delayUs,
                     std::vector<qint64>* markedUs)
{
    const auto nowUs = [] {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<qint64>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
    };
    const qint64 start = nowUs();
    if (markedUs)
        markedUs->clear();
    int fds[2];
    // O_CLOEXEC keeps a program the child executes from inheriting the write end, which would
    // delay the end of file the parent waits for.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::close(fds[0]);
        const int out = fds[1];
        int calls = 0;
        // Each mark tells its moment; the marks-th one starts the kill on the child's own clock.
        work([&, out] {
            const qint64 at = nowUs();
            while (::write(out, &at, sizeof at) < 0 && errno == EINTR) {
            }
            if (++calls != marks)
                return;
            if (delayUs <= 0)
                ::kill(::getpid(), SIGKILL);
            sigevent event{};
            event.sigev_notify = SIGEV_SIGNAL;
            event.sigev_signo = SIGKILL;
            timer_t timer{};
            itimerspec when{};
            // For delayUs 1500000 the timer fires after 1 s and 500000000 ns.
            when.it_value.tv_sec = delayUs / 1000000;
            when.it_value.tv_nsec = static_cast<long>(delayUs % 1000000) * 1000;
            // A timer that can't be set up ends the child with status 1, which the parent reports
            // as false.
            if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0 || ::timer_settime(timer, 0, &when, nullptr) != 0)
                ::_exit(1);
        });
        ::_exit(0);
    }
    ::close(fds[1]);
    // The moments told, up to the marks-th (or until the child ends); the pipe stays open until
    // the child is gone, so that a mark made while the kill is on its way never meets a closed
    // pipe.
    QByteArray told;
    // marks moments of 8 bytes each; reads are capped at what is still wanted, so a later mark's
    // moment is never read.
    const qsizetype wanted = qsizetype(marks) * qsizetype(sizeof(qint64));
    char buffer[512];
    while (told.size() < wanted) {
        const ssize_t n = ::read(fds[0], buffer, static_cast<std::size_t>(std::min<qsizetype>(qsizetype(sizeof buffer), wanted - told.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // it ended
        told.append(buffer, n);
    }
    if (markedUs)
        for (qsizetype at = 0; at + qsizetype(sizeof(qint64)) <= told.size(); at += qsizetype(sizeof(qint64))) {
            qint64 moment = 0;
            std::memcpy(&moment, told.constData() + at, sizeof moment);
            markedUs->push_back(moment - start);
        }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    // True only when the child died of SIGKILL. If work finished before the timer fired, the child
    // exited normally and this is false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

namespace {

// The control's look on a twin: every colour of its palette (set, not inherited, since the twin
// has no window to inherit from), its font, state and size.
void copyLook(const QWidget& from, QWidget& to)
{
    QPalette pal;
    const QPalette& source = from.palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            const auto role = static_cast<QPalette::ColorRole>(r);
            pal.setBrush(group, role, source.brush(group, role));
        }
    to.setPalette(pal);
    to.setFont(from.font());
    to.setAutoFillBackground(from.autoFillBackground());
    to.setBackgroundRole(from.backgroundRole());
    to.setForegroundRole(from.foregroundRole());
    to.setEnabled(from.isEnabled());
    to.setLayoutDirection(from.layoutDirection());
    // A button under the mouse is drawn lighter.
    to.setAttribute(Qt::WA_UnderMouse, from.underMouse());
    to.resize(from.size());
}

// grab renders the widget into a pixmap. ARGB32 gives every compared image one pixel format, so
// equal colours compare equal.
QImage picture(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// TextShowMnemonic draws an ampersand as an underline under the next letter, as the controls show
// it.
constexpr int kButtonFlags = Qt::AlignCenter | Qt::TextShowMnemonic;
constexpr int kOptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;

// The twin of a label: a QLabel laid out as the label is, showing `text` at `font`.
void labelTwin(const QLabel& label, QLabel& twin, const QString& text, const QFont& font)
{
    copyLook(label, twin);
    twin.setTextFormat(label.textFormat());
    twin.setAlignment(label.alignment());
    twin.setWordWrap(label.wordWrap());
    twin.setMargin(label.margin());
    // A framed label without an indent of its own indents its text by half an x of its font.
    int indent = label.indent();
    if (indent < 0 && label.frameWidth())
        indent = label.fontMetrics().horizontalAdvance(u'x') / 2 - label.margin();
    twin.setIndent(indent);
    twin.setFrameStyle(label.frameStyle());
    twin.setLineWidth(label.lineWidth());
    twin.setMidLineWidth(label.midLineWidth());
    twin.setFont(font);
    twin.setText(text);
}

// The line edit's twin: its look and text settings, then the given font and text.
void boxTwin(const QLineEdit& box, QLineEdit& twin, const QString& text, const QFont& font)
{
    copyLook(box, twin);
    twin.setFrame(box.hasFrame());
    twin.setAlignment(box.alignment());
    twin.setTextMargins(box.textMargins());
    twin.setReadOnly(box.isReadOnly());
    twin.setFont(font);
    twin.setText(text);
}

// The picture with or without its text; `which` false: the face alone.
QImage expected(const QWidget& control, bool withText)
{
    if (const auto* label = qobject_cast<const kiv::FittedLabel*>(&control)) {
        // The label's text is fitted into its text room by the textfit rules. The twin then shows
        // the fitted text at the fitted font, as a plain QLabel draws it.
        const kiv::textfit::Shown shown = kiv::textfit::shownText(label->text(), label->font(), QSizeF(kiv::labelTextRoom(*label).size()),
                                                                  kiv::labelTextFlags(*label));
        QLabel twin;
        labelTwin(*label, twin, withText ? shown.text : QString(), shown.font);
        return picture(twin);
    }
    if (const auto* box = qobject_cast<const kiv::TextBox*>(&control)) {
        if (box->hasFocus() || box->echoMode() != QLineEdit::Normal)
            return QImage();
        // Horizontal alignment is resolved for the layout direction; the line is always centred
        // vertically.
        const int flags = int(QStyle::visualAlignment(box->layoutDirection(), box->alignment() & Qt::AlignHorizontal_Mask)) | Qt::AlignVCenter;
        const kiv::textfit::Shown shown
            = kiv::textfit::shownLine(box->text(), box->font(), std::max(box->textRoom().width(), 0), box->lineRoom(), flags);
        QLineEdit twin;
        boxTwin(*box, twin, withText ? shown.text : QString(), shown.font);
        // Its line centred where the rule puts it.
        const QMargins margins = box->textMargins();
        // Only the top and bottom margins come from the fit, which places the line vertically;
        // left and right stay the box's own.
        twin.setTextMargins(margins.left(), shown.margins.top(), margins.right(), shown.margins.bottom());
        return picture(twin);
    }
    QImage image;
    QRect room;
    int flags = 0;
    QPalette::ColorRole role = QPalette::NoRole;
    QFont font;
    QString text;
    if (qobject_cast<const kiv::PictureButton*>(&control))
        return QImage();
    if (const auto* button = qobject_cast<const kiv::CommandButton*>(&control)) {
        QPushButton twin;
        copyLook(*button, twin);
        // Auto-default off, so the twin's default frame follows only the control's isDefault.
        twin.setAutoDefault(false);
        twin.setDefault(button->isDefault());
        twin.setFlat(button->isFlat());
        twin.setDown(button->isDown());
        // The twin's picture is the face without text. The fitted text is then painted onto it in
        // the control's own text room, with the control's style and palette.
        image = picture(twin);
        room = button->textRoom();
        flags = kButtonFlags;
        role = QPalette::ButtonText;
        font = button->font();
        text = button->text();
    } else if (const auto* option = qobject_cast<const kiv::OptionButton*>(&control)) {
        QRadioButton twin;
        copyLook(*option, twin);
        twin.setAutoExclusive(false);
        twin.setChecked(option->isChecked());
        image = picture(twin);
        room = option->textRoom();
        flags = kOptionFlags;
        role = QPalette::WindowText;
        font = option->font();
        text = option->text();
    } else {
        return QImage();
    }
    // An empty caption leaves the face as it is.
    if (withText && !text.isEmpty()) {
        const kiv::textfit::Shown shown = kiv::textfit::shownText(text, font, QSizeF(std::max(room.width(), 0), std::max(room.height(), 0)), flags);
        QPainter p(&image);
        p.setFont(shown.font);
        control.style()->drawItemText(&p, room, flags, control.palette(), control.isEnabled(), shown.text, role);
    }
    return image;
}

} // namespace

QImage fittedPicture(const QWidget& control)
{
    return expected(control, true);
}

QImage facePicture(const QWidget& control)
{
    return expected(control, false);
}

// nullopt when nothing is predicted or every pixel matches. Otherwise it reports the count of
// differing pixels and the rectangle around them. grab is not const, hence the cast.
std::optional<QString> fittedPictureProblem(const QWidget& control)
{
    const QImage want = fittedPicture(control);
    if (want.isNull())
        return std::nullopt;
    const QImage got = const_cast<QWidget&>(control).grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (got.size() != want.size())
        return QStringLiteral("it paints %1 x %2 pixels, %3 x %4 expected").arg(got.width()).arg(got.height()).arg(want.width()).arg(want.height());
    QRect differs;
    int count = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y)) {
                differs |= QRect(x, y, 1, 1);
                ++count;
            }
    if (count == 0)
        return std::nullopt;
    return QStringLiteral("%1 pixels within (%2, %3, %4 x %5) differ from its text drawn as it fits").arg(count).arg(differs.x()).arg(differs.y()).arg(differs.width()).arg(differs.height());
}

namespace {
// The device pixels of an image that differ from another's (or, without one, from a colour).
QRect inkBounds(const QImage& picture, const QImage& face, QRgb background, const QRect& within)
{
    QRect ink;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (picture.pixel(x, y) != (face.isNull() ? background : face.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink;
}
} // namespace

// Checks that the text a box shows is not cut: the ink in the box's longest unobstructed run of
// rows must have the same bounding size as the same text drawn whole. A focused box or blank text
// passes.
std::optional<QString> cutFigureProblem(const kiv::TextBox& box)
{
    const kiv::textfit::Shown shown = box.shown();
    if (box.hasFocus() || shown.text.trimmed().isEmpty())
        return std::nullopt;
    const QImage got = const_cast<kiv::TextBox&>(box).grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage face = facePicture(box);
    if (face.size() != got.size())
        return QStringLiteral("its face is %1 x %2 pixels, its picture %3 x %4").arg(face.width()).arg(face.height()).arg(got.width()).arg(got.height());
    const double ratio = got.devicePixelRatio();
    // Converts widget coordinates to device pixels; at ratio 2, row 5 becomes 10.
    const auto device = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    // The rows of the box that show: not under a control stacked above the box.
    std::vector<bool> shows(std::size_t(std::max(box.height(), 0)), true);
    bool above = false;
    // Siblings after the box in the children list are painted above it. Rows they overlap, where
    // they also overlap horizontally, are marked hidden.
    for (const QObject* child : box.parentWidget() ? box.parentWidget()->children() : QObjectList()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (child == &box)
            above = true;
        else if (above && w && !w->isWindow() && !w->isHidden())
            for (int y = w->y() - box.y(); y < w->y() + w->height() - box.y(); ++y)
                if (y >= 0 && y < box.height() && w->x() < box.x() + box.width() && w->x() + w->width() > box.x())
                    shows[std::size_t(y)] = false;
    }
    // What shows of the ink the box paints, by the rows that show, in the longest run of them.
    int runTop = 0, bestTop = 0, bestHeight = 0;
    // y runs one past the last row as a sentinel to close the final run. With height 10 and rows 3
    // and 4 covered, the runs are 0 to 2 and 5 to 9, so the best is top 5, height 5.
    for (int y = 0; y <= box.height(); ++y) {
        if (y < box.height() && shows[std::size_t(y)])
            continue;
        if (y - runTop > bestHeight) {
            bestTop = runTop;
            bestHeight = y - runTop;
        }
        runTop = y + 1;
    }
    if (bestHeight == 0)
        return QStringLiteral("nothing of it shows");
    const QRect visible(0, device(bestTop), got.width(), device(bestTop + bestHeight) - device(bestTop));
    // drawn, all the ink, is only for the message; showing is the ink within the visible rows.
    const QRect drawn = inkBounds(got, face, 0, got.rect());
    const QRect showing = inkBounds(got, face, 0, visible.intersected(got.rect()));

    // The same text drawn whole, as a line of that font is laid out, in the box's colours.
    const QPalette& pal = box.palette();
    const QFontMetrics fm(shown.font);
    // A line height of padding on each side keeps the whole text's ink inside the image.
    const int pad = fm.height();
    QImage whole(static_cast<int>(std::ceil((fm.horizontalAdvance(shown.text) + 2 * pad) * ratio)),
                 static_cast<int>(std::ceil((fm.height() + 2 * pad) * ratio)), QImage::Format_ARGB32);
    whole.setDevicePixelRatio(ratio);
    const QRgb base = pal.color(QPalette::Base).rgba();
    whole.fill(base);
    {
        QPainter p(&whole);
        p.setPen(pal.color(QPalette::Text));
        QTextLayout layout(shown.text, shown.font, &whole);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        // Shifts the layout's line so its baseline lands at pad plus the metrics' ascent, even
        // when the layout rounds the ascent differently.
        layout.draw(&p, QPointF(pad, pad - (qRound(line.ascent()) - fm.ascent())));
    }
    const QRect full = inkBounds(whole, QImage(), base, whole.rect());
    // Only bounding sizes are compared: equal width and height mean no part of the ink was cut
    // off.
    if (showing.size() == full.size())
        return std::nullopt;
    return QStringLiteral("\"%1\" at %2 points shows %3 x %4 pixels of its ink, %5 x %6 drawn whole (the box paints %7 x %8 of it at rows %9 to %10; "
                          "rows %11 to %12 of %13 show)")
        .arg(shown.text, QString::number(shown.font.pointSizeF()))
        .arg(showing.width()).arg(showing.height()).arg(full.width()).arg(full.height())
        .arg(drawn.width()).arg(drawn.height()).arg(drawn.top()).arg(drawn.bottom())
        .arg(visible.top()).arg(visible.bottom()).arg(got.height());
}

// The text at the box's font, with lead blank pixels before it, in the selection colours or the
// plain ones. The baseline is at the font's ascent.
QImage unclippedText(const QWidget& box, const QString& text, bool selected, int lead)
{
    const QFontMetrics fm(box.font());
    QImage image(lead + fm.horizontalAdvance(text), fm.height(), QImage::Format_ARGB32);
    const QPalette& pal = box.palette();
    image.fill(pal.color(selected ? QPalette::Highlight : QPalette::Base));
    QPainter p(&image);
    p.setFont(box.font());
    p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    p.drawText(QPoint(lead, fm.ascent()), text);
    return image;
}

// Searches every placement of part inside picture, pixel by pixel. Column anyColumn of part
// matches anything, for example a caret; a column outside the part, such as -1, compares them all.
bool containsWhole(const QImage& picture, const QImage& part, int anyColumn)
{
    const QImage a = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage b = part.convertToFormat(QImage::Format_ARGB32);
    for (int top = 0; top + b.height() <= a.height(); ++top)
        for (int left = 0; left + b.width() <= a.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < b.height(); ++y)
                for (int x = 0; same && x < b.width(); ++x)
                    same = x == anyColumn || a.pixel(left + x, top + y) == b.pixel(x, y);
            if (same)
                return true;
        }
    return false;
}

// The mark is the rectangle around the pixels that differ between plain and marked. Caption pixels
// are those where plain, with text, differs from face, without it. Every caption pixel on the mark
// rectangle's border is counted.
std::optional<QString> focusMarkCrossesCaption(const QImage& face, const QImage& plain, const QImage& marked)
{
    if (face.size() != plain.size() || plain.size() != marked.size())
        return QStringLiteral("the pictures differ in size");
    QRect mark;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != marked.pixel(x, y))
                mark |= QRect(x, y, 1, 1);
    if (mark.isEmpty())
        return QStringLiteral("no focus mark");
    int crossed = 0;
    QPoint first;
    const auto onPath = [&](int x, int y) {
        if (face.pixel(x, y) != plain.pixel(x, y) && crossed++ == 0)
            first = QPoint(x, y);
    };
    for (int x = mark.left(); x <= mark.right(); ++x) {
        onPath(x, mark.top());
        onPath(x, mark.bottom());
    }
    for (int y = mark.top() + 1; y < mark.bottom(); ++y) {
        onPath(mark.left(), y);
        onPath(mark.right(), y);
    }
    if (crossed == 0)
        return std::nullopt;
    return QStringLiteral("%1 pixels of the caption lie on the mark's path (%2, %3, %4 x %5), the first at (%6, %7)")
        .arg(crossed).arg(mark.x()).arg(mark.y()).arg(mark.width()).arg(mark.height()).arg(first.x()).arg(first.y());
}

// An unreadable file gives an empty array, just as an empty file does.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// Sets the reader's steps and stall limit for this object's lifetime; the destructor sets them
// back to none and 0.
ReaderSettings::ReaderSettings(std::vector<kiv::db::detail::ReaderStep> steps, int stallLimit)
{
    kiv::db::detail::setReaderSteps(std::move(steps));
    kiv::db::detail::setReaderStallLimit(stallLimit);
}

ReaderSettings::~ReaderSettings()
{
    kiv::db::detail::setReaderSteps({});
    kiv::db::detail::setReaderStallLimit(0);
}

namespace {

// The running test function, with its data row, as a test program's argument names it.
QString runningCase()
{
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    return tag.isEmpty() ? function : function + u':' + tag;
}

// The line a test program prints when the running test function, with its data row, passed.
QByteArray passedLine(const char* testClass)
{
    return "PASS   : " + QByteArray(testClass) + "::" + QByteArray(QTest::currentTestFunction()) + '(' + QByteArray(QTest::currentDataTag()) + ')';
}

} // namespace

// Reruns this test program for just the running case as user and group 65534 with no supplementary
// groups. If the output lacks "Start testing", the child never got going as that user and the test
// is skipped. Otherwise it must exit 0 and print the pass line. The QSKIP and QVERIFY macros
// return from this function.
void runAsNobody(const char* testClass)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        QSKIP("running as root without setpriv: permissions can't be tried");
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                          QCoreApplication::applicationFilePath(), runningCase()});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray out = child.readAll();
    if (!out.contains("Start testing"))
        QSKIP(qPrintable(QStringLiteral("this test can't run as an unprivileged user: ") + QString::fromLocal8Bit(out)));
    QVERIFY2(child.exitCode() == 0 && out.contains(passedLine(testClass)), out.constData());
}

// The environment for a child with library preloaded and its answers, root and log given in
// KIV_FS_SHIM variables. Any ASAN options already set are kept and the link order check is added.
QProcessEnvironment fileSystemAnswers(const QString& library, const QString& answers, const QString& root, const QString& log)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), library);
    env.insert(QStringLiteral("KIV_FS_SHIM"), answers);
    env.insert(QStringLiteral("KIV_FS_SHIM_ROOT"), root);
    env.insert(QStringLiteral("KIV_FS_SHIM_LOG"), log);
    // The library comes before the sanitizers' runtime in a sanitizer build.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    return env;
}

// True inside a child started with fileSystemAnswers, since only it has KIV_FS_SHIM set.
bool underFileSystemAnswers()
{
    return qEnvironmentVariableIsSet("KIV_FS_SHIM");
}

// Reruns the running case with the library preloaded. A fresh tmp folder serves as both its root
// and TMPDIR. The case must pass, and each word in met must appear as a whole line of the log it
// writes.
void runWithFileSystemAnswers(const char* testClass, const QString& library, const QString& answers, const QStringList& met)
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const QString log = root.filePath(QStringLiteral("answers.log"));
    QProcessEnvironment env = fileSystemAnswers(library, answers, tmp, log);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {runningCase()});
    QVERIFY(child.waitForFinished(240000));
    const QByteArray out = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && out.contains(passedLine(testClass)), out.constData());
    const QStringList given = QString::fromLatin1(readFile(log)).split(u'\n');
    for (const QString& word : met)
        QVERIFY2(given.contains(word), qPrintable(QStringLiteral("the copy never met the answer \"") + word + u'"'));
}

// The reader program built into the program directory.
QString accessReader()
{
    return programDir() + QStringLiteral("/kiv_access_reader");
}

void setupTestApplication(QApplication& app)
{
    kiv::setupApplication(app);
    // The test programs are not in the program folder: they start the build's reader there.
    kiv::db::detail::setReaderProgram(accessReader());
}

namespace {

// One part of a test run in parts: a test function, and the start of its rows' data tags.
struct Part {
    QString function;
    QString rows;
};

// The parts of the running test, and the index of the one this program runs (-1: all of it).
struct Parts {
    QList<Part> all;
    int running = -1;
};

// One instance for the program's life, filled by detail::exec and read by inThisPart.
Parts& parts()
{
    static Parts p;
    return p;
}

// The test functions of the object's class, as QTest finds them: private slots without
// parameters, but the data functions and the four that frame the others.
QStringList testFunctions(const QMetaObject& meta)
{
    static const QStringList framing{QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"), QStringLiteral("init"), QStringLiteral("cleanup")};
    QStringList names;
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private || m.parameterCount() != 0)
            continue;
        const QString name = QString::fromLatin1(m.name());
        if (!name.endsWith(u"_data") && !framing.contains(name))
            names << name;
    }
    return names;
}

} // namespace

// Tells whether the row with this tag belongs to the running part. Parts naming the current
// function are tried in order, and the first whose prefix matches the tag owns the row; rows no
// prefix matches go to the first part naming the function. With parts "f:a|f:b" and part 1
// running, tag "b2" is true and tag "c" is false.
bool inThisPart(const QString& tag)
{
    const Parts& p = parts();
    if (p.running < 0)
        return true;
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (p.all[p.running].function != function)
        return true; // a function no part names, run here whole
    int first = -1, owner = -1;
    for (int i = 0; i < p.all.size() && owner < 0; ++i) {
        if (p.all[i].function != function)
            continue;
        if (first < 0)
            first = i;
        if (p.all[i].rows.isEmpty() || tag.startsWith(p.all[i].rows))
            owner = i;
    }
    return (owner >= 0 ? owner : first) == p.running;
}

// A watcher thread waits up to limit for the destructor. If it doesn't come, the thread writes a
// failure line straight to stderr and ends the process with std::_Exit, skipping every destructor
// and exit handler.
MustEndWithin::MustEndWithin(std::chrono::milliseconds limit, QString what)
{
    watcher_ = std::thread([this, limit, what = std::move(what)] {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wakeups and a destructor that set done_ before the wait
        // began.
        if (ended_.wait_for(lock, limit, [this] { return done_; }))
            return;
        const QByteArray line = QStringLiteral("FAIL!  : %1 did not end within %2 s\n")
                                    .arg(what)
                                    .arg(std::chrono::duration<double>(limit).count())
                                    .toLocal8Bit();
        ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
        std::_Exit(1);
    });
}

// done_ is set under the lock before notifying, so the watcher cannot miss it; join waits for the
// thread to finish.
MustEndWithin::~MustEndWithin()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    ended_.notify_all();
    watcher_.join();
}

namespace detail {

// KIV_TEST_PART is an index into KIV_TEST_PARTS, a list such as "f:a|f:b|*" of functions with
// optional row prefixes. With explicit arguments or either variable unset, the whole test runs as
// usual. The part "*" runs every function no part names; without one, part 0 takes them as well.
int exec(QObject& test, int argc, char** argv)
{
    const QString index = qEnvironmentVariable("KIV_TEST_PART");
    const QStringList named = qEnvironmentVariable("KIV_TEST_PARTS").split(u'|', Qt::SkipEmptyParts);
    // The programs a test starts (as runAsNobody does) run what their arguments name.
    qunsetenv("KIV_TEST_PART");
    qunsetenv("KIV_TEST_PARTS");
    if (argc > 1 || index.isEmpty() || named.isEmpty())
        return QTest::qExec(&test, argc, argv);

    Parts& p = parts();
    for (const QString& part : named) {
        const qsizetype colon = part.indexOf(u':');
        p.all.push_back(colon < 0 ? Part{part, QString()} : Part{part.left(colon), part.mid(colon + 1)});
    }
    bool ok = false;
    p.running = index.toInt(&ok);
    const QStringList functions = testFunctions(*test.metaObject());
    const auto others = std::find_if(p.all.cbegin(), p.all.cend(), [](const Part& part) { return part.function == u'*'; });
    const int runsOthers = others == p.all.cend() ? 0 : static_cast<int>(others - p.all.cbegin());
    // A bad index, or a part naming no test function, ends the run with status 1; the part that
    // takes the unnamed functions is exempt from the name check.
    if (!ok || p.running < 0 || p.running >= p.all.size()
        || (p.running != runsOthers && !functions.contains(p.all[p.running].function))) {
        std::fprintf(stderr, "KIV_TEST_PART %s of \"%s\" names no test function of %s\n", qPrintable(index),
                     qPrintable(named.join(u'|')), test.metaObject()->className());
        return 1;
    }
    QStringList args{QString::fromLocal8Bit(argv[0])};
    // With functions f, g and h and parts "f:a|f:b|*", index 2 runs g and h, while index 0 runs f,
    // whose rows inThisPart then limits to tags starting with a.
    for (const QString& function : functions) {
        const bool claimed = std::any_of(p.all.cbegin(), p.all.cend(), [&](const Part& part) { return part.function == function; });
        if (function == p.all[p.running].function || (!claimed && p.running == runsOthers))
            args << function;
    }
    // Only the program name is left, so this part has no function to run.
    if (args.size() == 1) {
        std::fprintf(stderr, "KIV_TEST_PART %s of \"%s\": no test function of %s is left for it\n", qPrintable(index),
                     qPrintable(named.join(u'|')), test.metaObject()->className());
        return 1;
    }
    return QTest::qExec(&test, args);
}

// Calls a moc static metacall so an exception escaping a test slot becomes a named QTest failure
// instead of propagating into Qt's calling code. Each kind caught gets its own wording, and
// anything else is reported as unknown.
void guardedCall(QMetaObject::Data::StaticMetacallFunction call, QObject* object, QMetaObject::Call kind, int index, void** args)
{
    QString escaped;
    try {
        call(object, kind, index, args);
        return;
    } catch (const std::exception& e) {
        escaped = QString::fromLocal8Bit(e.what());
    } catch (const kiv::sheet::AutomationError& e) {
        escaped = QStringLiteral("automation error %1: %2").arg(e.number).arg(e.message);
    } catch (const kiv::ProgramEnded&) {
        escaped = QStringLiteral("the program ended (End)");
    } catch (...) {
        escaped = QStringLiteral("an exception of an unknown kind");
    }
    QTest::qFail(qPrintable(QStringLiteral("not caught by the test: ") + escaped), __FILE__, __LINE__);
}

} // namespace detail

} // namespace kivtest
