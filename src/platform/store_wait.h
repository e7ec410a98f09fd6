#pragma once
// Waiting for a store off the windows' thread. A Save or a Restore runs on a thread of its own
// while the windows' thread waits for it: a store that answers at once is waited for without a
// word; past a moment the windows keep repainting under the busy pointer, the user's input that
// could change the figures is set aside, and leaving the program stays open (see setLetThrough).
// Past the answer limit the caller decides: a Restore is told as a disk that does not answer, a
// Save that has begun goes on waiting for its own outcome, and the window says that it waits.
// The application told to quit during such a wait (a session that ends asks so) leaves as Exit
// does (see End): the wait does not return, and nobody is told an outcome there was not.
#include <QString>
#include <functional>
#include <memory>

class QEvent;
class QObject;

namespace kiv::storewait {

// What a wait is for: the program's end waits for a Save under way (its figures are written
// whole or not at all, never cut), never for a Restore, whose answer nobody needs any more.
enum class Kind { Save, Restore };

// A Save's or Restore's work, run on a thread of its own once started.
class Errand {
public:
    // Starts `work` on a worker thread. `file` is the file it begins at (see workingOn).
    Errand(Kind kind, const QString& file, std::function<void()> work);
    ~Errand();
    Errand(const Errand&) = delete;
    Errand& operator=(const Errand&) = delete;

    // Waits a moment as any call does, the windows standing still; true when the work ended.
    bool endsInAMoment();
    // Waits with the windows going on (see the top) until the work ends, true, or until the
    // work has spent `limitMs` on its thread outside an Access reader, false. The time a busy
    // machine takes to give the work's thread its first moment is not counted, and a reader
    // keeps its own limit and its own verdict: its time is not counted either (once its verdict
    // is in, the work ends at once: no machine is so slow that the wait would cut in first).
    bool endsWithinTheLimit(int limitMs);
    // Waits with the windows going on until the work ends, however long that is.
    void waitForTheEnd();
    // The file the work is at now.
    QString file() const;

    struct State;

private:
    friend class SaveWaits;
    std::shared_ptr<State> state_;
};

// Called on a worker: the work has come to `file` (the one a disk may hold up).
void workingOn(const QString& file);

// Whether waits happen on the windows' thread of a program with windows; false elsewhere
// (a program without an event loop does its work where it is asked).
bool onTheWindowsThread();

// The errands whose threads have not ended yet (a Restore past the limit whose disk has not
// answered since, ...).
int underWay();

// While a Save is waited for with the windows going on (past the first moment, until its
// outcome), this lives: the question of Exit tells what becomes of the figures.
class SaveWaits {
public:
    explicit SaveWaits(const Errand& save);
    ~SaveWaits();
    SaveWaits(const SaveWaits&) = delete;
    SaveWaits& operator=(const SaveWaits&) = delete;
};

// The file that a Save waited for with the windows going on is at, or nothing.
QString saveWaitingFor();

// At the program's end, once its windows are gone: waits until no Save is under way. A Save
// writes a whole new store beside the old one and puts it in place with a rename; whatever the
// disk answers, the store is the old one or the new one, and the user was told which it will
// be. Returns at once when none is under way.
void waitForSavesUnderWay();

// The windows' layer says which input goes on while a wait sets the rest aside: the close box,
// the controls that lead out of the program and the question they ask. Without it, all of the
// user's input is set aside.
using LetThrough = std::function<bool(QObject* receiver, QEvent* event)>;
void setLetThrough(LetThrough letThrough);

// What the window shows while a Save waits for its disk, and what the question of Exit adds
// then, in the language given (0 English, else French).
QString saveWaitsNotice(const QString& file, int language);
QString exitWhileSaveWaits(const QString& file, int language);

} // namespace kiv::storewait
