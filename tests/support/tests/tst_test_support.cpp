// What the test support promises every test, tried on a probe program (support_probe.cpp) run
// as a child process and judged by what it prints: an exception that escapes a test function
// fails that function alone and the later ones still run (Qt's own test main ends the whole
// program instead, so a Qt upgrade that stops the guard shows here), and a checkout without its
// Access fixtures fails a test that needs them, naming the missing folder, rather than skipping
// it.
#include "test_support.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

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

KIV_TEST_MAIN(TstTestSupport)
#include "tst_test_support.moc"
