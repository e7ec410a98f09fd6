// What the test support promises every test, tried on a probe program (support_probe.cpp) run
// as a child process and judged by what it prints: an exception that escapes a test function
// fails that function alone and the later ones still run (Qt's own test main ends the whole
// program instead, so a Qt upgrade that stops the guard shows here), and a checkout without its
// Access fixtures fails a test that needs them, naming the missing folder, rather than skipping
// it. A stopped disk (kivtest::StoppableFolder) lives as long as its test, whatever befalls the
// process group of the run that started the test.
#include "shared_folder.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <unistd.h>

namespace {

struct Run {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QString output;
};

// Runs test functions of the probe, reading the checkout `sourceDir`.
Run runProbe(const QStringList& functions, const QString& sourceDir)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIV_SOURCE_DIR"), sourceDir);
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KIV_SUPPORT_PROBE), functions);
    Run run;
    run.finished = probe.waitForFinished(240000);
    if (!run.finished) {
        probe.kill();
        probe.waitForFinished();
    }
    run.crashed = probe.exitStatus() != QProcess::NormalExit;
    run.exitCode = probe.exitCode();
    run.output = QString::fromLocal8Bit(probe.readAll());
    return run;
}

// Whether a whole line of the output matches the pattern.
bool hasLine(const Run& run, const QString& pattern)
{
    const QRegularExpression line(QStringLiteral("^") + pattern + QStringLiteral("$"), QRegularExpression::MultilineOption);
    return line.match(run.output).hasMatch();
}

} // namespace

class TstTestSupport : public QObject {
    Q_OBJECT
private slots:
    void exceptionFailsOneFunction();
    void fixturesRequired_data();
    void fixturesRequired();
    void stoppedDiskOutlivesItsRunnersShell();
};

// The probe's first test function throws; the one after it passes, and the totals count both.
void TstTestSupport::exceptionFailsOneFunction()
{
    const Run run = runProbe({QStringLiteral("throwsFirst"), QStringLiteral("passesAfterAThrow")}, kivtest::sourceDir());
    QVERIFY2(run.finished && !run.crashed, qPrintable(run.output));
    QVERIFY2(hasLine(run, QStringLiteral(R"(FAIL!  : Probe::throwsFirst\(\) not caught by the test: thrown on purpose)")), qPrintable(run.output));
    QVERIFY2(hasLine(run, QStringLiteral(R"(PASS   : Probe::passesAfterAThrow\(\))")), qPrintable(run.output));
    // initTestCase, passesAfterAThrow and cleanupTestCase pass.
    QVERIFY2(hasLine(run, QStringLiteral(R"(Totals: 3 passed, 1 failed, 0 skipped, 0 blacklisted, \d+ms)")), qPrintable(run.output));
    QCOMPARE(run.exitCode, 1);
}

void TstTestSupport::fixturesRequired_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("checkout without its fixtures") << false;
    QTest::newRow("checkout with its fixtures") << true;
}

// A test that needs the fixtures fails in a checkout without them, the message naming the folder
// that is missing (neither skipped nor passed), and reads them where they are.
void TstTestSupport::fixturesRequired()
{
    QFETCH(bool, present);
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString checkout = present ? kivtest::sourceDir() : empty.path();
    const Run run = runProbe({QStringLiteral("readsAFixture")}, checkout);
    QVERIFY2(run.finished && !run.crashed, qPrintable(run.output));
    if (present) {
        QVERIFY2(hasLine(run, QStringLiteral(R"(PASS   : Probe::readsAFixture\(\))")), qPrintable(run.output));
        QCOMPARE(run.exitCode, 0);
        return;
    }
    const QString missing = QRegularExpression::escape(checkout + QStringLiteral("/tests/fixtures/jet is missing"));
    QVERIFY2(hasLine(run, QStringLiteral(R"(FAIL!  : Probe::readsAFixture\(\) .*)") + missing + QStringLiteral(".*")), qPrintable(run.output));
    QVERIFY2(!run.output.contains(QStringLiteral("SKIP")), qPrintable(run.output));
    QVERIFY2(hasLine(run, QStringLiteral(R"(Totals: 2 passed, 1 failed, 0 skipped, 0 blacklisted, \d+ms)")), qPrintable(run.output));
    QCOMPARE(run.exitCode, 1);
}

// A test run in the background by a shell that ends while the test's disk is stopped: the
// test's process group then has no parent left outside it and holds a stopped process, and the
// kernel hangs up on it. The disk must not go with that: once it answers again, the test reads
// through it. The test is a copy of this program in a process group of its shell's, which ends
// as soon as the copy has stopped its disk.
void TstTestSupport::stoppedDiskOutlivesItsRunnersShell()
{
    if (const QString at = qEnvironmentVariable("KIV_STOPPED_DISK_AT"); !at.isEmpty()) {
        kivtest::StoppableFolder disk;
        if (const QString why = disk.mount(at + QStringLiteral("/served"), at + QStringLiteral("/disk")); !why.isEmpty()) {
            kivtest::writeFile(at + QStringLiteral("/read"), "skip: " + why.toLocal8Bit());
            kivtest::writeFile(at + QStringLiteral("/stopped"), "");
            return;
        }
        disk.stopAnswering();
        kivtest::writeFile(at + QStringLiteral("/stopped"), "");
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(at + QStringLiteral("/go")) && waited.elapsed() < 60000)
            QThread::msleep(20);
        disk.answerAgain();
        kivtest::writeFile(at + QStringLiteral("/read"), "read: " + kivtest::readFile(at + QStringLiteral("/disk/figures")));
        return;
    }
    QTemporaryDir base;
    QVERIFY(base.isValid() && QDir().mkpath(base.filePath(QStringLiteral("served"))) && QDir().mkpath(base.filePath(QStringLiteral("disk"))));
    QVERIFY(kivtest::writeFile(base.filePath(QStringLiteral("served/figures")), "1500"));
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIV_STOPPED_DISK_AT"), base.path());
    shell.setProcessEnvironment(env);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.setChildProcessModifier([] { ::setpgid(0, 0); });
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                       QStringLiteral("\"$0\" stoppedDiskOutlivesItsRunnersShell >\"$1/copy.log\" 2>&1 &\n"
                                                      "for i in $(seq 1200); do [ -e \"$1/stopped\" ] && exit 0; sleep 0.05; done; exit 1"),
                                       QCoreApplication::applicationFilePath(), base.path()});
    QVERIFY2(shell.waitForFinished(90000) && shell.exitCode() == 0, qPrintable(QString::fromLocal8Bit(kivtest::readFile(base.filePath(QStringLiteral("copy.log"))))));
    QVERIFY(kivtest::writeFile(base.filePath(QStringLiteral("go")), "go"));
    // The copy's end (after its disk's), not ours to wait for: the folder goes once it has left it.
    QElapsedTimer waited;
    waited.start();
    while (!kivtest::readFile(base.filePath(QStringLiteral("copy.log"))).contains("Totals:") && waited.elapsed() < 90000)
        QThread::msleep(20);
    const QByteArray read = kivtest::readFile(base.filePath(QStringLiteral("read")));
    if (read.startsWith("skip: "))
        QSKIP(read.constData() + 6);
    QVERIFY2(read == "read: 1500", qPrintable(QString::fromLocal8Bit(read) + u'\n' + QString::fromLocal8Bit(kivtest::readFile(base.filePath(QStringLiteral("copy.log"))))));
}

KIV_TEST_MAIN(TstTestSupport)
#include "tst_test_support.moc"
