// The saved figures on a disk that stops answering, held by the preloaded library of
// src/platform/tests while the windows' event loop is watched, and Access stores whose reader
// breaks down or stalls at every read.
#include "platform/language.h"
#include "figure_store_fixtures.h"
#include "platform/program_folder.h"
#include "values3/three_year_values.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace storetest;
using namespace Qt::StringLiterals;

class TestFigureStoreDisksNotAnswering : public QObject {
    Q_OBJECT
private slots:
    void accessStoresThatFail_data();
    void accessStoresThatFail();
    void diskThatStopsAnswering_data();
    void diskThatStopsAnswering();
};

// An Access store that fails whenever it is read: each read is a reader process of its own.
// Damaged, its reader breaks down at once, every time: it is tried again a handful of times,
// ever further apart, and told half a second late. Stalled, its reader is stopped at its limit
// and that is told then: a try that long is no moment of a replace, and is not made twice.
void TestFigureStoreDisksNotAnswering::accessStoresThatFail_data()
{
    QTest::addColumn<bool>("stalled");
    QTest::addColumn<int>("stallLimit"); // ms, the reader's limit without progress
    QTest::addColumn<int>("fewestReaders");
    QTest::addColumn<int>("mostReaders");
    QTest::addColumn<int>("toldAfter");  // ms, at the soonest
    QTest::addColumn<int>("toldWithin"); // ms
    QTest::addColumn<bool>("hiddenBeside"); // a ".fuse_hidden..." file left beside the store
    for (const bool saving : {false, true}) {
        // Tried at least once more, and no more than a handful of times.
        QTest::addRow("damaged, %s", saving ? "Save" : "Restore") << false << 0 << 2 << 8 << kReplaceMomentMs << kToldWithinMs << false;
        // Told at its limit, not at twice its limit (3 s and more).
        QTest::addRow("stalled, %s", saving ? "Save" : "Restore") << true << 1500 << 1 << 1 << 1500 << 2700 << false;
        // Whatever stands beside it: no more readers for a file a FUSE disk once left there.
        QTest::addRow("damaged beside a .fuse_hidden file, %s", saving ? "Save" : "Restore")
            << false << 0 << 2 << 8 << kReplaceMomentMs << kToldWithinMs << true;
    }
}

void TestFigureStoreDisksNotAnswering::accessStoresThatFail()
{
    KIV_REQUIRE_FIXTURES();
    QFETCH(bool, stalled);
    QFETCH(int, stallLimit);
    QFETCH(int, fewestReaders);
    QFETCH(int, mostReaders);
    QFETCH(int, toldAfter);
    QFETCH(int, toldWithin);
    QFETCH(bool, hiddenBeside);
    const bool saving = QByteArray(QTest::currentDataTag()).endsWith("Save");
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    program.addFile(kivtest::jetFixture(u"saved-three-year.mdb"_s), store.fileName);
    if (hiddenBeside)
        QVERIFY(kivtest::writeFile(kiv::joinPath(program.folder(), u".fuse_hidden0000001700000002"_s), "an old store"));
    const QByteArray before = readAll(storePath(store));
    // Each reader leaves a mark in a file of the test's as it starts, then breaks down or stops
    // moving.
    const QByteArray starts = QFile::encodeName(kiv::joinPath(program.folder(), u"reader starts"_s));
    using kiv::db::detail::ReaderStep;
    const kivtest::ReaderSettings failing({ReaderStep::mark(QFile::decodeName(starts)), stalled ? ReaderStep::stop() : ReaderStep::exit(3)},
                                          stallLimit);
    QElapsedTimer clock;
    clock.start();
    const std::optional<Failure> failed = saveOrRestore(store, saving, QStringList(kiv::values3::kAmountCount, u"1"_s)).failed;
    const qint64 took = clock.elapsed();
    const int readers = int(readAll(QFile::decodeName(starts)).size());
    qInfo("told after %lld ms, %d readers started", took, readers);
    QVERIFY(failed);
    QCOMPARE(failed->kind, Failure::Kind::NotADatabase);
    QCOMPARE(failed->file, storePath(store));
    QVERIFY2(readers >= fewestReaders && readers <= mostReaders, qPrintable(u"%1 readers started"_s.arg(readers)));
    QVERIFY2(took >= toldAfter && took < toldWithin, qPrintable(u"told after %1 ms, %2 readers started"_s.arg(took).arg(readers)));
    QCOMPARE(readAll(storePath(store)), before);
}

// A disk that stops answering (the preloaded library holds the opens and reads of the store's
// folder while a file of the test's is there), for an SQLite store and an Access store, from
// the store's first read or from its reader's: the windows' event loop runs throughout (a timer
// keeps firing); past the limit a Restore is told that the disk does not answer, naming the
// file, never that it is damaged, and changes nothing; a Save says that it waits for the disk
// and then gives its real outcome; an Access reader that waits on the disk at its limit is told
// so. The file stays whole. The same disk answering: no word, and the answer at once.
void TestFigureStoreDisksNotAnswering::diskThatStopsAnswering_data()
{
    QTest::addColumn<bool>("access");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("held"); // "" the disk answers; "first": from the first read; "reader": in the reader
    QTest::addColumn<bool>("waits");   // a Save told that it waits, then saved
    QTest::addColumn<bool>("full");    // the disk, once it answers, has no room for the new store
    for (const bool saving : {false, true}) {
        const char* what = saving ? "Save" : "Restore";
        QTest::addRow("SQLite store answering, %s", what) << false << saving << QString() << false << false;
        QTest::addRow("Access store answering, %s", what) << true << saving << QString() << false << false;
        QTest::addRow("SQLite store held, %s", what) << false << saving << u"first"_s << saving << false;
        QTest::addRow("Access store held from its first read, %s", what) << true << saving << u"first"_s << saving << false;
        QTest::addRow("Access store held in its reader, %s", what) << true << saving << u"reader"_s << false << false;
    }
    // A Save told that it waits, whose disk then answers with a failure: that failure is told,
    // and the store stays as it was.
    QTest::addRow("SQLite store held, then full, Save") << false << true << u"first"_s << true << true;
}

void TestFigureStoreDisksNotAnswering::diskThatStopsAnswering()
{
    KIV_REQUIRE_FIXTURES();
    QFETCH(bool, access);
    QFETCH(bool, saving);
    QFETCH(QString, held);
    QFETCH(bool, waits);
    QFETCH(bool, full);
    if (!held.isEmpty() && !kivtest::underFileSystemAnswers()) {
        if (full)
            kivtest::runWithFileSystemAnswers("TestFigureStoreDisksNotAnswering", QStringLiteral(KIV_FS_SHIM_LIBRARY), u"hold-reads,full-at-sync"_s, {u"held"_s, u"full-at-sync"_s});
        else
            kivtest::runWithFileSystemAnswers("TestFigureStoreDisksNotAnswering", QStringLiteral(KIV_FS_SHIM_LIBRARY), u"hold-reads"_s, {u"held"_s});
        return;
    }
    // Room for the test's own files; none from the Save on.
    if (full)
        qputenv("KIV_FS_SHIM_SPACE", "1000000000");
    constexpr int kLimitMs = 1000, kTickMs = 20;
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    if (access)
        program.addFile(kivtest::jetFixture(u"saved-three-year.mdb"_s), store.fileName);
    else
        writeZeros(store);
    const QByteArray before = readAll(storePath(store));
    const QStringList figures(kiv::values3::kAmountCount, u"7"_s);
    // The file that holds the disk up, beside the folder of the held files.
    const QString hold = QFileInfo(qEnvironmentVariable("KIV_FS_SHIM_ROOT", QDir::tempPath())).absolutePath() + u"/hold"_s;
    qputenv("KIV_FS_SHIM_HOLD", QFile::encodeName(hold));
    // A disk that answers is given the program's own limit: a busy machine may take longer than
    // the short one of the held rows to sync a store, and that is no stall.
    constexpr int kAnsweringLimitMs = 10000;
    setDiskAnswerLimit(held.isEmpty() ? kAnsweringLimitMs : kLimitMs);
    using kiv::db::detail::ReaderStep;
    std::vector<ReaderStep> steps;
    if (held == u"reader")
        steps.push_back(ReaderStep::mark(hold));
    const kivtest::ReaderSettings reader(steps, held.isEmpty() ? kAnsweringLimitMs : kLimitMs);
    if (held == u"first")
        QVERIFY(kivtest::writeFile(hold, "held"));
    // A disk held for good would hold a test of a program that waits on it: it answers again
    // well past the time allowed.
    std::thread answersAgain([hold] {
        for (int i = 0; i < 400 && QFile::exists(hold); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QFile::remove(hold);
    });
    // The windows' liveness: the moments their timer fired, against those of a thread that does
    // nothing but sleep as long each time. A busy machine lets fewer ticks through than the
    // clock allows, to both alike; a windows' thread that stood still during the wait has none.
    QElapsedTimer clock;
    std::vector<qint64> tickedAt;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { tickedAt.push_back(clock.elapsed()); });
    ticking.start(kTickMs);
    clock.start();
    std::mutex sleeperMutex;
    std::vector<qint64> sleeperWokeAt;
    std::atomic<bool> sleeping{true};
    std::thread sleeper([&] {
        while (sleeping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
            const std::lock_guard lock(sleeperMutex);
            sleeperWokeAt.push_back(clock.elapsed());
        }
    });
    qint64 told = -1;
    std::size_t ticksWhenTold = 0;
    QString waitedFor;
    std::optional<Failure> failed;
    std::optional<QStringList> restored;
    if (full)
        qputenv("KIV_FS_SHIM_SPACE", "0");
    if (saving) {
        failed = save(store, figures, [&](const QString& file) {
            told = clock.elapsed();
            ticksWhenTold = tickedAt.size();
            waitedFor = file;
            QFile::remove(hold); // the disk answers once Save waits for it
        });
    } else {
        auto result = restore(store);
        if (auto* f = std::get_if<Failure>(&result))
            failed = *f;
        else
            restored = std::get<QStringList>(result);
    }
    if (told < 0) {
        told = clock.elapsed();
        ticksWhenTold = tickedAt.size();
    }
    sleeping = false;
    sleeper.join();
    QFile::remove(hold);
    answersAgain.join();
    QTRY_COMPARE_WITH_TIMEOUT(operationsUnderWay(), 0, 10000);
    setDiskAnswerLimit(0);
    qunsetenv("KIV_FS_SHIM_HOLD");
    // The ticks and the sleeper's wakings from the end of the first moment (kQuietMs, which any
    // call may take while the windows stand still) until told.
    constexpr qint64 kQuietMs = 100;
    const auto within = [&](const std::vector<qint64>& moments, std::size_t count) {
        return static_cast<int>(std::count_if(moments.begin(), moments.begin() + static_cast<std::ptrdiff_t>(count),
                                              [&](qint64 at) { return at > kQuietMs && at <= told; }));
    };
    const int ticksInTheWait = within(tickedAt, ticksWhenTold);
    const int wakingsInTheWait = within(sleeperWokeAt, sleeperWokeAt.size());
    qInfo("told after %lld ms, %d ticks of %d ms in the wait, %d wakings of a thread that sleeps as long", told, ticksInTheWait, kTickMs,
          wakingsInTheWait);

    if (held.isEmpty()) {
        QVERIFY2(!failed, failed ? qPrintable(failureMessage(*failed, saving, 0, {})) : "");
        QVERIFY(waitedFor.isEmpty());
        QVERIFY2(told < kAnsweringLimitMs / 2, qPrintable(QString::number(told)));
        if (!saving)
            QCOMPARE(restored->size(), kiv::values3::kAmountCount);
        else
            QCOMPARE(std::get<QStringList>(restore(store)), figures);
        return;
    }
    // Told within the limit and a second, the windows' timers firing all along but for the
    // first moment: at least a third as often as the sleeping thread woke, and more than once (a
    // windows' thread that stood still for the wait fires once at most, when it goes on).
    QVERIFY2(told >= kLimitMs && told < kLimitMs + 1000, qPrintable(QString::number(told)));
    QVERIFY2(ticksInTheWait >= 2 && ticksInTheWait * 3 >= wakingsInTheWait,
             qPrintable(u"%1 ticks, %2 wakings"_s.arg(ticksInTheWait).arg(wakingsInTheWait)));
    if (full) {
        qunsetenv("KIV_FS_SHIM_SPACE");
        QCOMPARE(waitedFor, storePath(store));
        QVERIFY2(failed, "a Save told that it waits, then refused by a full disk, was told as saved");
        QCOMPARE(failed->kind, Failure::Kind::WriteFailed);
        QCOMPARE(failed->file, storePath(store));
        for (const int language : {0, 1}) {
            const QString message = failureMessage(*failed, true, language, {});
            QVERIFY2(message.contains(inLanguage(language, u"could not be saved", u"n'ont pas pu être sauvegardées")), qPrintable(message));
            QVERIFY2(message.contains(inLanguage(language, u"The figures saved before are kept.", u"Les données sauvegardées auparavant sont conservées.")),
                     qPrintable(message));
        }
        QCOMPARE(readAll(storePath(store)), before);
        return;
    }
    if (waits) {
        QCOMPARE(waitedFor, storePath(store));
        for (const int language : {0, 1}) {
            const QString message = waitingMessage(waitedFor, language);
            QVERIFY2(message.contains(storePath(store)) && message.contains(inLanguage(language, u"does not answer", u"ne répond pas")), qPrintable(message));
        }
        QVERIFY2(!failed, failed ? qPrintable(failureMessage(*failed, saving, 0, {})) : "");
        QCOMPARE(std::get<QStringList>(restore(store)), figures);
        return;
    }
    QVERIFY(waitedFor.isEmpty());
    QVERIFY(!restored);
    QVERIFY(failed);
    QCOMPARE(failed->kind, Failure::Kind::NoAnswer);
    QCOMPARE(failed->file, storePath(store));
    for (const int language : {0, 1}) {
        const QString message = failureMessage(*failed, saving, language, {});
        QVERIFY2(message.contains(storePath(store)), qPrintable(message));
        QVERIFY2(message.contains(inLanguage(language, u"does not answer", u"ne répond pas")), qPrintable(message));
        for (const QString& untrue : {u"damaged"_s, u"moved away"_s, u"endommagé"_s, u"déplacé"_s})
            QVERIFY2(!message.contains(untrue), qPrintable(message));
    }
    QCOMPARE(readAll(storePath(store)), before);
}

KIV_TEST_MAIN(TestFigureStoreDisksNotAnswering)

#include "tst_figure_store_disks_not_answering.moc"
