// One store shared by copies of the program: a Save killed while it writes and what it leaves,
// two copies saving at once, and two computers saving and restoring through sshfs mounts of one
// folder served by an SSH server of the test's own.
#include "figure_store_fixtures.h"
#include "platform/in_progress_file.h"
#include "platform/program_folder.h"
#include "shared_folder.h"
#include "values3/three_year_values.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storetest;
using namespace Qt::StringLiterals;

class TestFigureStoreCopiesAndComputers : public QObject {
    Q_OBJECT
private slots:
    void leftoversOfKilledSaves();
    void twoCopiesSaveOneStore();
    void twoComputersShareOneStore();
};

// A Save killed while it writes leaves its in-progress file beside the store, whose row stays
// whole; the next Save of that store removes it, however many earlier interrupted saves have
// piled up, and nothing else: the user's files beside the store stay, whatever they look like.
void TestFigureStoreCopiesAndComputers::leftoversOfKilledSaves()
{
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    writeZeros(store);
    const QDir folder(program.folder());
    const auto files = [&] { return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    // Another store's leftover and the user's own files beside the store are not this Save's.
    program.writeFile(u".kiv_MyValue_v12.mdb.kiv_2000-in-progress.Ab12Cd34Ef56"_s, "another store's");
    program.writeFile(store.fileName + u".bak"_s, "the user's copy");
    for (const QString& name : {u".ABCDEF.new"_s, u".ABCDEF.new-journal"_s, u".Ab12Cd.new"_s})
        program.writeFile(store.fileName + name, "the user's");
    QVERIFY(QFile::link(folder.filePath(store.fileName + u".bak"_s),
                        folder.filePath(u'.' + store.fileName + u".kiv_2000-in-progress.Zz98Yy76Xx54"_s)));
    const QStringList kept = files();

    // A Save killed while it writes: the system ends it at its first write past a few bytes.
    const QStringList killedFigures(kiv::values3::kAmountCount, u"5"_s);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit tiny{1024, 1024}, noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        save(store, killedFigures);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    QStringList left = files();
    for (const QString& f : kept)
        left.removeOne(f);
    // Its new file, and no journal: the new file needs none on the disk.
    QCOMPARE(left.size(), 1);
    QVERIFY2(kiv::files::isInProgressName(left[0], store.fileName), qPrintable(left[0]));
    // The store is whole, with the row saved before.
    const auto whole = restore(store);
    QVERIFY(std::holds_alternative<QStringList>(whole));
    QCOMPARE(std::get<QStringList>(whole), QStringList(kiv::values3::kAmountCount, u"0"_s));
    // Thirty interrupted saves of an earlier run.
    const QByteArray leftover = kivtest::readFile(folder.filePath(left.first()));
    for (int i = 0; i < 30; ++i)
        program.writeFile(u'.' + store.fileName + u".kiv_2000-in-progress."_s + QString::number(100000 + i * 7919, 36).rightJustified(12, u'Q'),
                          leftover);
    QCOMPARE(files().size(), kept.size() + left.size() + 30);

    QStringList figures;
    for (int i = 0; i < kiv::values3::kAmountCount; ++i)
        figures << QString::number(i) + u".5"_s;
    VERIFY_SAVED(save(store, figures));
    QCOMPARE(files(), kept);
    QCOMPARE(kivtest::readFile(folder.filePath(u".kiv_MyValue_v12.mdb.kiv_2000-in-progress.Ab12Cd34Ef56"_s)), QByteArray("another store's"));
    QCOMPARE(kivtest::readFile(folder.filePath(store.fileName + u".ABCDEF.new-journal"_s)), QByteArray("the user's"));
    QCOMPARE(std::get<QStringList>(restore(store)), figures);
}

// Two copies of the program saving the same store at once, over and over: every Save lands
// whole (the last one wins), none fails, and nothing is left beside the store.
void TestFigureStoreCopiesAndComputers::twoCopiesSaveOneStore()
{
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    writeZeros(store);
    const QStringList before = QDir(program.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const auto figures = copyFigures;
    const QStringList failed = kivtest::inParallelProcesses(2, 300, [&](int copy, int round) {
        if (const auto f = save(store, figures(copy, round)))
            return failureMessage(*f, true, 0, {});
        const auto back = restore(store);
        if (!std::holds_alternative<QStringList>(back))
            return failureMessage(std::get<Failure>(back), false, 0, {});
        // Whatever copy saved last, its row is whole: every value from one Save.
        return mixedRow(std::get<QStringList>(back));
    });
    QVERIFY2(failed.isEmpty(), qPrintable(u"%1 failed saves, the first: "_s.arg(failed.size()) + failed.mid(0, 3).join(u'\n')));
    QCOMPARE(QDir(program.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    const QStringList last = std::get<QStringList>(restore(store));
    QVERIFY(last == figures(1, 300) || last == figures(2, 300));
}

// Two computers sharing one store through sshfs (two mounts of one folder served by an OpenSSH
// server of the test's own, each mount its own client: a lock taken through one is never seen
// through the other), on each a copy saving and a copy restoring, over and over: the store is
// never lost, no copy has a word to say, and the store is whole at the end. A hidden file of a
// Save in progress that no lock of this computer's holds may be the other computer's running
// write: it stays until it has stood unchanged for a day, and goes then.
void TestFigureStoreCopiesAndComputers::twoComputersShareOneStore()
{
    constexpr int kRounds = 150;
    QTemporaryDir base;
    const QString served = base.filePath(u"served"_s);
    const QString program = served + u"/program"_s;
    QVERIFY(QDir().mkpath(program));
    const FigureStore& figures = kiv::values3::savedFigures();
    const QString path = kiv::joinPath(program, figures.fileName);
    {
        TableData t{figures.table, {}, {std::vector<Value>(figures.columns.size(), Value::number(0))}};
        for (const Column& c : figures.columns)
            t.columns.push_back({c.name, ColumnType::Double});
        kiv::db::writeDatabase(path, {t});
    }
    const QString young = u'.' + figures.fileName + u".kiv_2000-in-progress.Young1234567"_s;
    const QString old = u'.' + figures.fileName + u".kiv_2000-in-progress.Old123456789"_s;
    for (const QString& name : {young, old})
        QVERIFY(kivtest::writeFile(kiv::joinPath(program, name), readAll(path)));
    const timespec twoDaysAgo[2] = {{::time(nullptr) - 2 * 24 * 3600, 0}, {::time(nullptr) - 2 * 24 * 3600, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(kiv::joinPath(program, old)).constData(), twoDaysAgo, 0) == 0);

    std::optional<kivtest::SharedFolder> share(std::in_place, served, 2);
    if (!share->why().isEmpty())
        QSKIP(qPrintable(u"no folder shared through sshfs: "_s + share->why()));
    QCOMPARE(kiv::files::locksReachOtherComputers(share->mounts()[0] + u"/program"_s), false);

    std::vector<std::unique_ptr<QProcess>> copies;
    for (const QString& mount : share->mounts()) {
        auto copy = std::make_unique<QProcess>();
        copy->setProcessChannelMode(QProcess::MergedChannels);
        copy->start(QCoreApplication::applicationFilePath(), {u"--save-and-restore"_s, mount + u"/program"_s, u"1"_s, u"1"_s, QString::number(kRounds)});
        QVERIFY(copy->waitForStarted(10000));
        copies.push_back(std::move(copy));
    }
    // The store looked for on the server while the copies run: gone for longer than any replace
    // takes, it is lost, and the copies are stopped.
    QElapsedTimer clock, missing;
    clock.start();
    bool lost = false;
    const auto running = [&] {
        return std::any_of(copies.begin(), copies.end(), [](const auto& c) { return c->state() != QProcess::NotRunning; });
    };
    while (running() && clock.elapsed() < 240000 && !lost) {
        for (auto& c : copies)
            c->waitForFinished(20);
        if (QFileInfo::exists(path))
            missing.invalidate();
        else if (!missing.isValid())
            missing.start();
        else if (missing.elapsed() > 5000)
            lost = true;
    }
    QStringList told, ends;
    for (auto& c : copies) {
        if (c->state() != QProcess::NotRunning) {
            c->kill();
            c->waitForFinished(10000);
        }
        const QString said = QString::fromLocal8Bit(c->readAll());
        for (const QString& line : said.split(u'\n'))
            if (line.startsWith(u"told: "))
                told << line;
            else if (line.startsWith(u"saves "))
                ends << line;
    }
    qInfo("%s after %lld ms", qPrintable(ends.join(u"; "_s)), clock.elapsed());
    QVERIFY2(!lost, qPrintable(u"the store was lost on the server; %1 messages, the first: "_s.arg(told.size()) + told.mid(0, 3).join(u'\n')));
    QVERIFY2(told.isEmpty(), qPrintable(u"%1 messages, the first: "_s.arg(told.size()) + told.mid(0, 3).join(u'\n')));
    QCOMPARE(ends.size(), 2);
    for (const QString& end : ends)
        QVERIFY2(end.startsWith(u"saves %1, restores %1, "_s.arg(kRounds)), qPrintable(end));

    share.reset();
    checkStoreLeftWhole(path);
    if (QTest::currentTestFailed())
        return;
    // Beside the store: the young hidden file alone (the day-old one went), and nothing of the
    // copies' own.
    QCOMPARE(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), (QStringList{young, figures.fileName}));
}

KIV_FIGURE_STORE_TEST_MAIN(TestFigureStoreCopiesAndComputers)

#include "tst_figure_store_copies_and_computers.moc"
