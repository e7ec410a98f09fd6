// The start while the disk of the saved-figure stores does not answer: the program folder's
// stores are links onto an sshfs folder whose server is stopped, as when a network disk's
// server goes away. Whatever waits on that disk waits in the system until the server answers;
// the windows' thread must never be the one that waits, from the language buttons to the entry
// window. Only a Restore touches the store, off the windows' thread and told within its limit.
// Once the disk answers, the figures saved before are all there.
#include "industry/frm_crystal_report.h"
#include "industry/frm_startup.h"
#include "shared_folder.h"
#include "shell/frm_menuselect.h"
#include "shell/frm_start_menu.h"
#include "shell_fixture.h"
#include "values/figure_store.h"
#include "values/frm_my_values.h"
#include "values/one_year_store.h"
#include "values3/three_year_values.h"

#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using shelltest::ShellProgram;

namespace {

// What a step of the start may take on a machine under load, in the sanitizer build: far more
// than it takes (well under a second), far less than the wait the stopped disk would make.
constexpr qint64 kStepBoundMs = 8000;
// A step still running this long waits on the disk: the disk answers again, so that the
// windows' thread comes back and the test can tell it, instead of waiting for ever.
constexpr qint64 kRescueMs = 25000;
// The answer limit of Save and Restore for this test.
constexpr int kAnswerLimitMs = 1500;

// Lets the stopped disk answer again once a step has run kRescueMs.
class Rescue {
public:
    explicit Rescue(const kivtest::StoppableFolder& disk)
        : watch_([this, &disk] {
            while (!over_) {
                const qint64 began = stepBegan_;
                if (began >= 0 && clock_.elapsed() - began > kRescueMs) {
                    disk.answerAgain();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        })
    {
    }
    ~Rescue()
    {
        over_ = true;
        watch_.join();
    }
    // A step begins; the time since the one before began.
    void step() { stepBegan_ = clock_.elapsed(); }
    qint64 sinceStep() const { return clock_.elapsed() - stepBegan_; }

private:
    QElapsedTimer clock_ = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    std::atomic<qint64> stepBegan_{-1};
    std::atomic<bool> over_{false};
    std::thread watch_;
};

} // namespace

class TestStartDiskStopped : public QObject {
    Q_OBJECT
private slots:
    void startNeverWaitsOnTheStores();
};

void TestStartDiskStopped::startNeverWaitsOnTheStores()
{
    ShellProgram program;
    kiv::store::setDiskAnswerLimit(kAnswerLimitMs);
    const auto limitBack = qScopeGuard([] { kiv::store::setDiskAnswerLimit(0); });
    const kiv::store::FigureStore& store = kiv::values::savedOneYearFigures();
    const kiv::store::FigureStore& store3 = kiv::values3::savedFigures();

    // The network disk's folder, with the stores as delivered but for one figure saved before.
    QTemporaryDir base;
    const QString served = base.filePath(u"served"_s), point = base.filePath(u"disk"_s);
    QVERIFY(QDir().mkpath(served) && QDir().mkpath(point));
    for (const kiv::store::FigureStore* s : {&store, &store3})
        QVERIFY(QFile::copy(kivtest::programDir() + u'/' + s->fileName, served + u'/' + s->fileName));
    kiv::setProgramFolder(served);
    const auto delivered = kiv::store::restore(store);
    QVERIFY(std::holds_alternative<QStringList>(delivered));
    QStringList saved = std::get<QStringList>(delivered);
    qsizetype changed = 0;
    while (store.columns[std::size_t(changed)].form != kiv::store::TextForm::Entry)
        ++changed;
    saved[changed] = u" 4321"_s;
    QVERIFY(!kiv::store::save(store, saved));
    const QByteArray storeBytes = kivtest::readFile(served + u'/' + store.fileName);
    const QByteArray store3Bytes = kivtest::readFile(served + u'/' + store3.fileName);
    kiv::setProgramFolder(program.folder());

    // The program folder: an edition, the report templates copied in capitals (found by their
    // name in any letter case), and the stores as links onto the disk.
    program.addFile(kivtest::programDir() + u"/kiv_vol1.mdb"_s, u"kiv_vol1.mdb"_s);
    for (const QString& name : QDir(kivtest::programDir()).entryList({u"kiv_v1_*.rpt"_s}, QDir::Files))
        program.addFile(kivtest::programDir() + u'/' + name, name.toUpper());
    for (const kiv::store::FigureStore* s : {&store, &store3})
        QVERIFY(QFile::link(point + u'/' + s->fileName, program.folder() + u'/' + s->fileName));

    kivtest::StoppableFolder disk;
    if (const QString why = disk.mount(served, point); !why.isEmpty())
        QSKIP(qPrintable(why));
    disk.stopAnswering();
    // However the test ends, the disk answers before the folders go.
    const auto answers = qScopeGuard([&disk] { disk.answerAgain(); });
    Rescue rescue(disk);
    const auto within = [&rescue](const char* step) {
        const qint64 took = rescue.sinceStep();
        qInfo("%s: %lld ms", step, took);
        return took < kStepBoundMs;
    };

    // The language, then the edition menu with the edition the folder holds.
    frmStartMenu().Show();
    rescue.step();
    kivtest::click(frmStartMenu().SSCommand2);
    QVERIFY2(within("the edition menu"), "the language click waited on the stores' disk");
    FrmMenuselect& menu = frmMenuselect();
    QVERIFY(menu.isVisible());
    QVERIFY(menu.optVol1->isEnabled() && menu.optVol1->isChecked());
    QVERIFY(!menu.optVol3->isEnabled());

    // The industry selection, an industry's ratios, and the comparison's entry window.
    rescue.step();
    kivtest::click(menu.Startapp);
    QVERIFY2(within("the industry selection"), "Start waited on the stores' disk");
    FrmStartup& selection = frmStartup();
    QVERIFY(selection.isVisible());
    rescue.step();
    kivtest::click(selection.cmdSelectList);
    QAbstractItemView* list = selection.cboIndustry->view();
    selection.cboIndustry->showPopup();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    selection.cboIndustry->hidePopup();
    kivtest::click(selection.Cmdcontinue);
    QVERIFY2(within("the industry's report"), "the report waited on the stores' disk");
    QVERIFY2(frmCrystalReport_Exists() && frmCrystalReport().isVisible(), qPrintable(program.dialogs.texts().join(u'\n')));
    rescue.step();
    kivtest::click(frmCrystalReport().cmdCompareRatios);
    QVERIFY2(within("the entry window"), "the entry window waited on the stores' disk");
    FrmMyValues& values = frmMyValues();
    QVERIFY(values.isVisible());
    QVERIFY(program.dialogs.prompts().empty());

    // A Restore is told within its limit that the disk does not answer; no box changes.
    program.dialogs.answer(kiv::vbOK);
    rescue.step();
    kivtest::click(values.cmdRestore);
    const qint64 told = rescue.sinceStep();
    qInfo("the Restore told after %lld ms", told);
    QVERIFY2(told >= kAnswerLimitMs && told < kAnswerLimitMs + kStepBoundMs, qPrintable(QString::number(told)));
    QCOMPARE(program.dialogs.prompts().size(), std::size_t(1));
    QVERIFY2(program.dialogs.last().text.contains(u"does not answer"_s), qPrintable(program.dialogs.last().text));
    for (const QString& text : values.texts())
        QCOMPARE(text.trimmed(), u"0"_s);

    // The disk answers: the stores are as they were, and the figures saved before come back.
    disk.answerAgain();
    QTRY_COMPARE_WITH_TIMEOUT(kiv::store::operationsUnderWay(), 0, 30000);
    QCOMPARE(kivtest::readFile(served + u'/' + store.fileName), storeBytes);
    QCOMPARE(kivtest::readFile(served + u'/' + store3.fileName), store3Bytes);
    kivtest::click(values.cmdRestore);
    QCOMPARE(program.dialogs.prompts().size(), std::size_t(1));
    QCOMPARE(values.box(kiv::values::savedOrder()[std::size_t(changed)])->text(), u" 4321"_s);
    // And a Save goes to the disk again: the store holds what the window shows.
    kivtest::click(values.cmdSave);
    QCOMPARE(program.dialogs.prompts().size(), std::size_t(1));
    const auto after = kiv::store::restore(store);
    QVERIFY(std::holds_alternative<QStringList>(after));
    QCOMPARE(std::get<QStringList>(after), kiv::values::toSavedOrder(values.texts()));
    QCOMPARE(std::get<QStringList>(after)[changed], u" 4321"_s);
}

KIV_TEST_MAIN(TestStartDiskStopped)
#include "tst_start_disk_stopped.moc"
