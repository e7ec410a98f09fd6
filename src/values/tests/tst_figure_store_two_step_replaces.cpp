// The saved figures while another program replaces the store in two steps: which failures such
// a moment explains, a store missing or damaged for a moment and one that stays so, a replace
// whose second step comes late (its old file moved aside as a FUSE disk does), a store never saved
// that is no replace at all, and copies of this program on disks that replace in two steps (the
// steps given by the preloaded library of src/platform/tests, or a real exFAT disk).
#include "figure_store_fixtures.h"
#include "platform/in_progress_file.h"
#include "platform/program_folder.h"
#include "values3/three_year_values.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace storetest;
using namespace Qt::StringLiterals;

class TestFigureStoreTwoStepReplaces : public QObject {
    Q_OBJECT
private slots:
    void replaceMoments_data();
    void replaceMoments();
    void failuresThatPass_data();
    void failuresThatPass();
    void storeNeverSavedAnswersAtOnce();
    void copiesOnDisksThatReplaceInTwoSteps_data();
    void copiesOnDisksThatReplaceInTwoSteps();
    void slowReplacesInTwoSteps_data();
    void slowReplacesInTwoSteps();
};

// Which failures a moment of another program's two-step replace explains: those of a name
// missing or leading to a file going away, a header or table that doesn't read, an error of
// the disk, a write the system refused after the checks passed; never what the checks before a
// write found, a full disk, a lock already waited for or what a whole store holds.
void TestFigureStoreTwoStepReplaces::replaceMoments_data()
{
    QTest::addColumn<Failure::Kind>("kind");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<bool>("moment");
    using K = Failure::Kind;
    QTest::newRow("the name missing") << K::FileMissing << ENOENT << true;
    QTest::newRow("there, but can't be opened") << K::CannotOpen << ENOENT << true;
    QTest::newRow("a header that does not read") << K::NotADatabase << 0 << true;
    QTest::newRow("no table read") << K::NoTable << 0 << true;
    QTest::newRow("an error of the disk while read") << K::WriteFailed << EIO << true;
    QTest::newRow("the name busy under the rename") << K::WriteFailed << EBUSY << true;
    QTest::newRow("a lock waited for already") << K::WriteFailed << 0 << false;
    QTest::newRow("the name gone under the rename") << K::WriteFailed << ENOENT << true;
    QTest::newRow("the rename refused after the checks passed") << K::ReadOnly << EPERM << true;
    QTest::newRow("read-only found by the checks") << K::ReadOnly << 0 << false;
    QTest::newRow("a read-only disk") << K::ReadOnly << EROFS << false;
    QTest::newRow("a full disk") << K::WriteFailed << ENOSPC << false;
    QTest::newRow("over the quota") << K::WriteFailed << EDQUOT << false;
    QTest::newRow("a folder in its place") << K::IsFolder << 0 << false;
    QTest::newRow("a circle of links") << K::LinkLoop << ELOOP << false;
    QTest::newRow("the own store out of reach") << K::Unreachable << EACCES << false;
    QTest::newRow("no column") << K::NoColumn << 0 << false;
    QTest::newRow("no row") << K::Empty << 0 << false;
    QTest::newRow("no value") << K::NullValue << 0 << false;
    QTest::newRow("not an amount stored") << K::BadValue << 0 << false;
    QTest::newRow("not an amount typed") << K::NotANumber << 0 << false;
}

void TestFigureStoreTwoStepReplaces::replaceMoments()
{
    QFETCH(Failure::Kind, kind);
    QFETCH(int, systemError);
    QFETCH(bool, moment);
    QCOMPARE(mayBeReplaceMoment(kind, systemError), moment);
}

// A store missing, empty or damaged for a moment, as another program's two-step replace leaves
// its name, and whole again a little later: Save and Restore go through without a word. One
// that stays so is told, after the fixed time and not much later.
void TestFigureStoreTwoStepReplaces::failuresThatPass_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("lasts");
    QTest::addColumn<Failure::Kind>("told");
    QTest::addColumn<bool>("hiddenBeside"); // a ".fuse_hidden..." file left beside the store
    for (const bool saving : {false, true}) {
        const char* what = saving ? "Save" : "Restore";
        QTest::addRow("name missing for a moment, %s", what) << u"missing"_s << saving << false << Failure::Kind::FileMissing << false;
        QTest::addRow("empty for a moment, %s", what) << u"empty"_s << saving << false << Failure::Kind::NotADatabase << false;
        QTest::addRow("half a store for a moment, %s", what) << u"half"_s << saving << false << Failure::Kind::NotADatabase << false;
        QTest::addRow("name missing for good, %s", what) << u"missing"_s << saving << true << Failure::Kind::FileMissing << false;
        QTest::addRow("half a store for good, %s", what) << u"half"_s << saving << true << Failure::Kind::NotADatabase << false;
        // A file a FUSE disk once moved aside and left there, on any disk: a store there that
        // does not read is no replace's doing, and is told as late as anywhere else.
        QTest::addRow("half a store for good beside a .fuse_hidden file, %s", what)
            << u"half"_s << saving << true << Failure::Kind::NotADatabase << true;
    }
}

void TestFigureStoreTwoStepReplaces::failuresThatPass()
{
    QFETCH(QString, fixture);
    QFETCH(bool, saving);
    QFETCH(bool, lasts);
    QFETCH(Failure::Kind, told);
    QFETCH(bool, hiddenBeside);
    kivtest::Program program;
    const FigureStore& store = smallStore();
    const QString path = storePath(store);
    const QString whole = kiv::joinPath(program.folder(), u"whole.keep"_s);
    if (hiddenBeside)
        QVERIFY(kivtest::writeFile(kiv::joinPath(program.folder(), u".fuse_hidden0000001700000002"_s), "an old store"));
    writeStore(store, store.table, smallColumns(), {kDeliveredRow});
    QVERIFY(QFile::copy(path, whole));
    if (fixture == u"missing")
        QVERIFY(QFile::remove(path));
    else
        program.writeFile(store.fileName, fixture == u"empty" ? QByteArray() : readAll(whole).left(readAll(whole).size() / 2));

    // The whole store takes the name again a moment after the first try, a tenth of the time
    // the tries go on.
    std::thread replace;
    if (!lasts)
        replace = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(kReplaceMomentMs / 10));
            ::rename(QFile::encodeName(whole).constData(), QFile::encodeName(path).constData());
        });
    QElapsedTimer clock;
    clock.start();
    const auto [failed, restored] = saveOrRestore(store, saving, {u"7"_s, u" 8"_s, u"9"_s});
    const qint64 took = clock.elapsed();
    if (replace.joinable())
        replace.join();
    if (restored)
        QCOMPARE(*restored, kDeliveredTexts);
    if (!lasts) {
        QVERIFY2(!failed, failed ? qPrintable(failureMessage(*failed, saving, 0, {})) : "");
        if (saving)
            QCOMPARE(std::get<QStringList>(restore(store)), (QStringList{u"7"_s, u" 8"_s, u"9"_s}));
        return;
    }
    QVERIFY(failed);
    QCOMPARE(failed->kind, told);
    QCOMPARE(failed->file, path);
    // Half a second late, as promised, and not much later: the tries are short reads of a small
    // file, and a busy machine adds far less than two seconds to them. Written as a figure of
    // its own, so that tries that go on far longer than they should fail here even when the
    // time they are allowed is what changed.
    QVERIFY2(took >= kReplaceMomentMs, qPrintable(u"told after %1 ms"_s.arg(took)));
    QVERIFY2(took < kToldWithinMs, qPrintable(u"told after %1 ms"_s.arg(took)));
}

// Installed, with the user's data folder there (another store's Save made it) and no store of
// the user's own of this store yet: on a local disk, where a replace takes one step, the store
// is missing, not in the middle of a replace, and Restore reads the delivered figures at once.
// Five Restores: most of them must answer in half the time a wait for a replace would take,
// which leaves a busy machine more than 200 ms for each.
void TestFigureStoreTwoStepReplaces::storeNeverSavedAnswersAtOnce()
{
    kivtest::Program program;
    const ReadOnlyProgramFolder installed;
    const FigureStore& store = smallStore();
    const FigureStore other{u"kiv_other.mdb"_s, store.table, store.columns};
    writeStore(store, store.table, smallColumns(), {kDeliveredRow});
    writeStore(other, store.table, smallColumns(), {kDeliveredRow});
    VERIFY_SAVED(save(other, {u"7"_s, u" 8"_s, u"9"_s}));
    QVERIFY(QFileInfo(program.userFolder()).isDir());
    QVERIFY(!QFileInfo::exists(kiv::joinPath(program.userFolder(), store.fileName)));
    QList<qint64> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        const auto restored = restore(store);
        times << clock.elapsed();
        QCOMPARE(std::get<QStringList>(restored), kDeliveredTexts);
    }
    QList<qint64> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    QString shown;
    for (const qint64 t : times)
        shown += u" %1"_s.arg(t);
    qInfo("Restores took (ms):%s", qPrintable(shown));
    QVERIFY2(sorted[2] < kReplaceMomentMs / 2, qPrintable(u"Restores took (ms):"_s + shown));
    // The other store is the user's own, and still restores as saved.
    QCOMPARE(std::get<QStringList>(restore(other)), (QStringList{u"7"_s, u" 8"_s, u"9"_s}));
}

// Copies of the program on a disk that replaces a file held open in two steps, two saving and
// one restoring the same store over and over: none of them has a word to say, every row
// restored is one Save's, the store is whole at the end and nothing is left beside it. The
// steps given by the preloaded library (with a pause between them), and a real exFAT disk
// through exfat-fuse where the machine can mount one.
void TestFigureStoreTwoStepReplaces::copiesOnDisksThatReplaceInTwoSteps_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("store"); // "program": the program folder's; "own": the user's own
    QTest::newRow("a replace in two steps with a pause between") << u"two-step-replace"_s << QString() << u"program"_s;
    // The user's own store missing for a moment is no reason to restore the delivered one.
    QTest::newRow("the user's own store, a replace in two steps") << u"two-step-replace"_s << QString() << u"own"_s;
    QTest::newRow("an exFAT disk through exfat-fuse") << QString() << u"exfat"_s << u"program"_s;
}

void TestFigureStoreTwoStepReplaces::copiesOnDisksThatReplaceInTwoSteps()
{
    QFETCH(QString, answers);
    QFETCH(QString, disk);
    QFETCH(QString, store);
    constexpr int kRounds = 100;
    QTemporaryDir base;
    kivtest::FuseDisk mounted;
    QString why;
    QString folder = mounted.folderOn(disk, base.path(), u"program"_s, &why);
    if (folder.isEmpty())
        QSKIP(qPrintable(u"no "_s + disk + u" disk: "_s + why));
    const QString log = base.filePath(u"answers.log"_s);
    QProcess copies;
    copies.setProcessEnvironment(answers.isEmpty() ? QProcessEnvironment::systemEnvironment()
                                                   : kivtest::fileSystemAnswers(QStringLiteral(KIV_FS_SHIM_LIBRARY), answers, folder, log));
    copies.setProcessChannelMode(QProcess::MergedChannels);
    copies.start(QCoreApplication::applicationFilePath(), {u"--save-and-restore"_s, folder, u"2"_s, u"1"_s, QString::number(kRounds), store});
    QVERIFY(copies.waitForFinished(240000));
    const QString said = QString::fromLocal8Bit(copies.readAll());
    QVERIFY2(copies.exitStatus() == QProcess::NormalExit && copies.exitCode() == 0,
             qPrintable(u"the copies ended %1 %2: "_s
                            .arg(copies.exitStatus() == QProcess::NormalExit ? u"with the code"_s : u"by a crash, signal"_s)
                            .arg(copies.exitCode())
                        + said));
    QStringList told;
    for (const QString& line : said.split(u'\n'))
        if (line.startsWith(u"told: "))
            told << line;
    QVERIFY2(told.isEmpty(), qPrintable(u"%1 messages, the first: "_s.arg(told.size()) + told.mid(0, 3).join(u'\n')));
    QVERIFY2(said.contains(u"saves %1, restores %2, "_s.arg(2 * kRounds).arg(kRounds)), qPrintable(said));

    const FigureStore& figures = kiv::values3::savedFigures();
    if (store == u"own")
        folder = ownStoreFolder(folder);
    const QString path = kiv::joinPath(folder, figures.fileName);
    checkStoreLeftWhole(path);
    if (QTest::currentTestFailed())
        return;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QVERIFY2(name == figures.fileName || (!disk.isEmpty() && name.startsWith(u".fuse_hidden")), qPrintable(name));
    if (!answers.isEmpty()) {
        // The Saves' replaces took the two steps (all but those that met the name missing
        // between another's two).
        const qsizetype replaces = QString::fromLatin1(kivtest::readFile(log)).count(u"two-step-replace\n"_s);
        QVERIFY2(replaces >= kRounds, qPrintable(u"%1 replaces in two steps"_s.arg(replaces)));
    }
}

// Another copy's replace in two steps whose second step comes well past the half second of
// tries: its old file moved aside to a ".fuse_hidden..." name, its new one held beside the store
// under its in-progress name, which takes the store's name only 1.2 s later. Save and Restore
// wait for it and go through with the new store: no "does not exist", and for the user's own
// store not the delivered figures in its place. An in-progress file no one holds (a killed Save's)
// is no replace: a store missing beside it is told half a second late, as any missing store. An
// old file moved aside whose replace never ends is waited for up to the limit, not longer.
void TestFigureStoreTwoStepReplaces::slowReplacesInTwoSteps_data()
{
    QTest::addColumn<QString>("store");    // "program": the program folder's; "own": the user's own
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("standing"); // "replace": the replace above; "leftover": the store missing, a killed
                                           // Save's file beside it; "moved aside": the store moved aside for good
    QTest::newRow("Restore") << u"program"_s << false << u"replace"_s;
    QTest::newRow("Save") << u"program"_s << true << u"replace"_s;
    QTest::newRow("Restore of the user's own store") << u"own"_s << false << u"replace"_s;
    QTest::newRow("a killed Save's leftover, Restore") << u"program"_s << false << u"leftover"_s;
    QTest::newRow("moved aside for good, Restore") << u"program"_s << false << u"moved aside"_s;
}

void TestFigureStoreTwoStepReplaces::slowReplacesInTwoSteps()
{
    QFETCH(QString, store);
    QFETCH(bool, saving);
    QFETCH(QString, standing);
    constexpr int kSecondStepMs = 1200;
    static_assert(kSecondStepMs > 2 * kReplaceMomentMs && kSecondStepMs < kReplaceSeenLimitMs / 2);
    kivtest::Program program;
    std::optional<ReadOnlyProgramFolder> installed;
    const FigureStore& figures = smallStore();
    writeStore(figures, figures.table, smallColumns(), {kDeliveredRow});
    QString path = storePath(figures);
    if (store == u"own") {
        installed.emplace();
        VERIFY_SAVED(save(figures, {u"4"_s, u" 5"_s, u"6"_s}));
        path = kiv::joinPath(program.userFolder(), figures.fileName);
        QVERIFY(QFileInfo::exists(path));
    }
    const QString folder = QFileInfo(path).absolutePath();
    const QString hidden = kiv::joinPath(folder, u".fuse_hidden0000002a00000001"_s);
    kiv::files::InProgressFile newFile;
    std::thread secondStep;
    if (standing == u"leftover") {
        QVERIFY(kivtest::writeFile(kiv::joinPath(folder, u'.' + figures.fileName + u".kiv_2000-in-progress.Ab12Cd34Ef56"_s), readAll(path)));
        QVERIFY(QFile::remove(path));
    } else if (standing == u"moved aside") {
        QVERIFY(QFile::rename(path, hidden));
    } else {
        // The other copy's new store, figures 7, 8 and 9, written and held under its
        // in-progress name; the first step of its replace moves the old file aside.
        const QString made = kiv::joinPath(program.folder(), u"made.keep"_s);
        TableData t{figures.table, {}, {{Value::number(7), Value::number(8), Value::number(9)}}};
        for (const QString& c : smallColumns())
            t.columns.push_back({c, ColumnType::Double});
        kiv::db::writeDatabase(made, {t});
        QVERIFY(newFile.create(path));
        QVERIFY(newFile.write(readAll(made)));
        QVERIFY(QFile::rename(path, hidden));
        secondStep = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(kSecondStepMs));
            newFile.replace(path);
            QFile::remove(hidden);
        });
    }
    QElapsedTimer clock;
    clock.start();
    const auto [failed, restored] = saveOrRestore(figures, saving, {u"1"_s, u" 2"_s, u"5"_s});
    const qint64 took = clock.elapsed();
    if (secondStep.joinable())
        secondStep.join();
    qInfo("answered after %lld ms", took);
    if (standing != u"replace") {
        QVERIFY(failed);
        QCOMPARE(failed->kind, Failure::Kind::FileMissing);
        QCOMPARE(failed->file, path);
        // A leftover: half a second late, as for any missing store, well before the limit.
        // Moved aside: at the limit, and not much later.
        static_assert(kToldWithinMs < kReplaceSeenLimitMs);
        const qint64 soonest = standing == u"leftover" ? kReplaceMomentMs : kReplaceSeenLimitMs;
        const qint64 latest = standing == u"leftover" ? kToldWithinMs : kReplaceSeenLimitMs + 2000;
        QVERIFY2(took >= soonest && took < latest, qPrintable(u"told after %1 ms"_s.arg(took)));
        return;
    }
    QVERIFY2(!failed, failed ? qPrintable(failureMessage(*failed, saving, 0, {})) : "");
    if (saving)
        QCOMPARE(std::get<QStringList>(restore(figures)), (QStringList{u"1"_s, u" 2"_s, u"5"_s}));
    else
        QCOMPARE(*restored, (QStringList{u"7"_s, u" 8"_s, u"9"_s}));
    QVERIFY2(took >= kSecondStepMs - 100, qPrintable(u"answered after %1 ms"_s.arg(took)));
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!name.startsWith(u'.'), qPrintable(name));
}

KIV_FIGURE_STORE_TEST_MAIN(TestFigureStoreTwoStepReplaces)

#include "tst_figure_store_two_step_replaces.moc"
