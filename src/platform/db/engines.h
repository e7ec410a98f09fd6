#pragma once
// The two engines behind Database::open (internal to the database layer).
#include "platform/db/database.h"

namespace kiv::db::detail {

// Both take a file whose first bytes were found to be of their kind.
std::shared_ptr<Database> openSqlite(const QString& path, bool readOnly);
std::shared_ptr<Database> openAccess(const QString& path, bool readOnly);

// Where the Access reader is when its reading moves on: before it opens the file, at a row of
// the file's list of tables (read whenever the file is opened), at a row of a table.
enum class ReadingStage { Start, TableList, TableRow };

// Tests: what the Access reader does at some of the times its reading moves on. The reader is a
// program of its own, so a step is said, not given as code: at the stage's times `first` to
// `last` (counted in each reader from 1; Start comes once), it sleeps `number` ms, stops for
// good, ends with the exit status `number`, adds one byte to `file`, or waits until `file`
// exists. The steps that match a time run in their order.
struct ReaderStep {
    enum class Action { Sleep, Stop, Exit, Mark, WaitFor };
    ReadingStage stage = ReadingStage::Start;
    int first = 1;
    int last = 1;
    Action action = Action::Stop;
    int number = 0;
    QString file;

    // Sleeps `ms` at each of the stage's times `first` to `last`.
    static ReaderStep sleep(ReadingStage stage, int first, int last, int ms) { return {stage, first, last, Action::Sleep, ms, {}}; }
    // Stops for good at the stage's time `at`.
    static ReaderStep stop(ReadingStage stage = ReadingStage::Start, int at = 1) { return {stage, at, at, Action::Stop, 0, {}}; }
    // At the start: ends with an exit status; adds a byte to a file; waits until a file exists.
    static ReaderStep exit(int status) { return {ReadingStage::Start, 1, 1, Action::Exit, status, {}}; }
    static ReaderStep mark(const QString& file) { return {ReadingStage::Start, 1, 1, Action::Mark, 0, file}; }
    static ReaderStep waitFor(const QString& file) { return {ReadingStage::Start, 1, 1, Action::WaitFor, 0, file}; }
};

// Tests: the steps of every Access reader started from now on (none removes them), the time a
// read may go without progress before it is stopped (0 gives back the program's own, 10 s),
// and the reader program to start (empty: the one beside the running executable, as the
// program finds it in its program folder).
void setReaderSteps(std::vector<ReaderStep> steps);
void setReaderStallLimit(int milliseconds);
void setReaderProgram(const QString& path);

} // namespace kiv::db::detail
