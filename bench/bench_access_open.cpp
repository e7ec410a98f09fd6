// Opening an Access edition as the industry selection window does (the file opened, then its
// tables KIV_DATA and Category read whole), beside a bare read of the same two tables with
// libmdb in this process, measured in turn in one run. The process is as the program's is when
// it opens an edition: the windows' libraries loaded, the program set up and its edition menu
// shown (on the offscreen platform unless QT_QPA_PLATFORM says otherwise). Prints, for each edition of the test
// fixtures, the median of the runs of each, the ratio of the medians and the median of the
// ratios pair by pair.
//
//   kiv_bench_access_open [runs]
#include "platform/db/database.h"
#include "shell/app_setup.h"
#include "shell/frm_menuselect.h"
#ifdef KIV_BENCH_READER
#include "platform/db/engines.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// glib first: mdbtools.h uses its types without including it for C++.
#include <glib.h>
#include <mdbtools.h>

namespace {

volatile std::size_t gSink = 0;

// The program's road: the edition opened, both tables read through the Access reader.
void throughTheProgram(const QString& path)
{
    const auto db = kiv::db::Database::open(path, true);
    std::size_t rows = 0;
    for (const char* table : {"KIV_DATA", "Category"})
        rows += static_cast<std::size_t>(db->openSnapshot(QString::fromLatin1(table))->rowCount());
    gSink = gSink + rows;
}

// The floor: libmdb reading the same two tables, every column bound, in this process.
void bare(const QByteArray& path)
{
    MdbHandle* mdb = mdb_open(path.constData(), MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE))
        std::abort();
    std::size_t sum = 0;
    for (const char* name : {"KIV_DATA", "Category"}) {
        MdbTableDef* def = mdb_read_table_by_name(mdb, const_cast<gchar*>(name), MDB_TABLE);
        if (!def || !mdb_read_columns(def))
            std::abort();
        std::vector<std::vector<char>> bound(def->num_cols, std::vector<char>(MDB_BIND_SIZE + 1));
        std::vector<int> lengths(def->num_cols);
        for (unsigned i = 0; i < def->num_cols; ++i)
            mdb_bind_column(def, static_cast<int>(i) + 1, bound[i].data(), &lengths[i]);
        mdb_rewind_table(def);
        while (mdb_fetch_row(def))
            for (int length : lengths)
                sum += static_cast<std::size_t>(length);
        mdb_free_tabledef(def);
    }
    mdb_close(mdb);
    gSink = gSink + sum;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kiv::setupApplication(app);
    frmMenuselect().Show();
    QCoreApplication::processEvents();
#ifdef KIV_BENCH_READER
    kiv::db::detail::setReaderProgram(QStringLiteral(KIV_BENCH_READER));
#endif
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const QString fixtures = QStringLiteral(KIV_BENCH_FIXTURES);
    for (const char* edition : {"jet/edition-one-year.mdb", "jet-large/edition-one-year-large.mdb"}) {
        const QString path = fixtures + u'/' + QString::fromLatin1(edition);
        if (!QFile::exists(path)) {
            std::fprintf(stderr, "no fixture %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray local = QFile::encodeName(path);
        throughTheProgram(path); // warm: the file in the page cache, the reader's libraries too
        bare(local);
        std::vector<double> program, floor, ratios;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            throughTheProgram(path);
            program.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            bare(local);
            floor.push_back(t.nsecsElapsed() / 1e6);
            ratios.push_back(program.back() / floor.back());
        }
        std::printf("%-38s opened and read %8.2f ms, bare libmdb read %8.2f ms: %.2f times (pair by pair %.2f), %d runs\n", edition,
                    median(program), median(floor), median(program) / median(floor), median(ratios), runs);
    }
    return 0;
}
