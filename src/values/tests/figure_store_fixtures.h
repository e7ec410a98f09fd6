#pragma once
// What the tests of the saved figures share: a small store and the files it is made of, the
// delivered row, the checks of a restored row and of a whole store file, and the copies of a test
// program that save and restore one store at once.
#include "platform/db/database.h"
#include "test_support.h"
#include "values/figure_store.h"

#include <QApplication>
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace storetest {

// The tests of the saved figures speak of the stores, and of the tables they are made of, by
// their short names.
using namespace kiv::store;
using kiv::db::ColumnType;
using kiv::db::TableData;
using kiv::db::Value;

// A small store with one column of each form.
const FigureStore& smallStore();
QStringList smallColumns();

QByteArray readAll(const QString& path);

// Writes the store's file with the given table: its columns as Double, one row of values.
void writeStore(const FigureStore& store, const QString& table, const QStringList& columns,
                const std::vector<std::vector<Value>>& rows);
// The store's file with one row of zeros.
void writeZeros(const FigureStore& store);

// The program folder as an installed one looks to its users: not writable, whoever runs the test.
struct ReadOnlyProgramFolder {
    ReadOnlyProgramFolder() { setWritableCheck([](const QString&) { return false; }); }
    ~ReadOnlyProgramFolder() { setWritableCheck({}); }
};

// How late a store that stays missing or damaged may be told at the latest, half a second late
// as promised, with a margin for a busy machine (about 40 ms of tries and pauses besides).
constexpr qint64 kToldWithinMs = 2500;

// The row of the store as delivered, and its texts as Restore gives them.
inline const std::vector<Value> kDeliveredRow{Value::number(1), Value::number(2), Value::number(3)};
inline const QStringList kDeliveredTexts{QStringLiteral("1"), QStringLiteral(" 2"), QStringLiteral("3")};

// The figures a copy of the program saves in a round: each amount one more than the one before,
// so that a row mixed from two saves shows.
QStringList copyFigures(int copy, int round);

// The user's own data folder of the copies that save and restore the user's own store.
QString ownStoreFolder(const QString& folder);

// Why a restored row is not the row of one Save (or the zeros of a new store), or empty.
QString mixedRow(const QStringList& row);

// The three-year store at `path` as copies that saved and restored it at once leave it: whole
// by SQLite's own check, with one row, the row of one Save. Fails the running test otherwise.
void checkStoreLeftWhole(const QString& path);

// What a Save of `texts` (when `saving`) or a Restore answered: its failure, or the figures
// restored.
struct Answer {
    std::optional<Failure> failed;
    std::optional<QStringList> restored;
};
Answer saveOrRestore(const FigureStore& store, bool saving, const QStringList& texts);

// A copy of a test program started with "--save-and-restore <folder> <savers> <restorers>
// <rounds> [program|own]" saves and restores the three-year store with other copies
// (saveAndRestore in figure_store_fixtures.cpp): its exit code then, nothing for any other start.
std::optional<int> runAsCopy(int argc, char** argv);

} // namespace storetest

// Save succeeded; otherwise the failure's message tells why.
#define VERIFY_SAVED(call)                                                                                        \
    do {                                                                                                          \
        const std::optional<kiv::store::Failure> failed_ = (call);                                                \
        QVERIFY2(!failed_, failed_ ? qPrintable(kiv::store::failureMessage(*failed_, true, 0, {})) : "");         \
    } while (false)

Q_DECLARE_METATYPE(kiv::store::Failure::Kind)

// The test program of a test class whose tests start copies of it that save and restore
// (storetest::runAsCopy); otherwise as KIV_TEST_MAIN.
#define KIV_FIGURE_STORE_TEST_MAIN(TestClass)                                                \
    int main(int argc, char** argv)                                                          \
    {                                                                                        \
        QApplication app(argc, argv);                                                        \
        kivtest::setupTestApplication(app);                                                  \
        if (const std::optional<int> copy = storetest::runAsCopy(argc, argv))                \
            return *copy;                                                                    \
        kivtest::detail::Guarded<TestClass> tc;                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                           \
        return kivtest::detail::exec(tc, argc, argv);                                        \
    }
