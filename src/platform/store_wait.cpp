#include "platform/store_wait.h"

#include "platform/db/database.h"
#include "platform/language.h"
#include "platform/program_end.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <optional>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace kiv::storewait {

// How long the work is waited for without a sign to the user, as any call is.
constexpr int kQuietMs = 100;
// How often the windows' thread looks whether the work has ended, once it is past that.
constexpr int kLookEveryMs = 10;

namespace {

std::atomic<int>& errandsUnderWay()
{
    static std::atomic<int> count{0};
    return count;
}

// The Saves under way, which the program's end waits for.
struct Saves {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    std::shared_ptr<Errand::State> waited; // the one waited for with the windows going on
};

Saves& saves()
{
    static Saves* s = new Saves; // lives as long as the threads that use it
    return *s;
}

LetThrough& letThroughHook()
{
    static LetThrough hook;
    return hook;
}

} // namespace

// What the work's thread shares with the windows' thread.
struct Errand::State {
    Kind kind = Kind::Restore;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    QString file; // the file the work is at (the one a disk may hold up)
    // When the work began on its thread: a busy machine may be slow to give a thread its first
    // moment, and that is no disk that does not answer.
    std::optional<qint64> startedAt;
    // The time of the work spent in Access readers, which keep their own limit: the ones ended,
    // and the start of the one running.
    qint64 inReadersMs = 0;
    std::optional<qint64> readerSince;
    QElapsedTimer clock;
};

namespace {

thread_local Errand::State* current = nullptr;

// The threads that do the work, kept for the next Save or Restore: a thread met for the first
// time costs the work milliseconds (its memory, the library's own set-up for it), a thread kept
// waiting costs nothing. A thread held up by a disk that does not answer keeps only its own
// work waiting: the next one goes to another thread, a new one when none is free.
class Workers {
public:
    // Asked on the windows' thread only. A copy of the program made by fork() has none of the
    // threads its parent kept: it starts its own.
    static Workers& instance()
    {
        static Workers* workers = nullptr; // lives as long as the threads it keeps
        static pid_t owner = 0;
        if (!workers || owner != ::getpid()) {
            workers = new Workers;
            owner = ::getpid();
        }
        return *workers;
    }

    void run(std::function<void()> work)
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        if (free_ > 0) {
            --free_; // the one woken: none is counted free twice
            ready_.notify_one();
            return;
        }
        std::thread([this] { serve(); }).detach();
    }

private:
    void serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, [this] { return !queue_.empty(); });
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            work();
            lock.lock();
            ++free_;
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    int free_ = 0;
};

// Whether an event is the user's input to the windows, judged by its kind rather than by a
// list of the kinds met so far: every event of the pointer, the keys, the wheel, touch, a tablet
// or a gesture, and what comes apart from those: an input method's text, a drag brought over a
// control and dropped there, a shortcut, a gesture, the window manager's request to close. The
// pointer merely passing over a control (hover, enter, leave) is no input: it only lights the
// control up, as painting does. A moving pointer is input, since a held button drags or selects
// with it. An input method's question about the control (where its caret is, ...) changes
// nothing, and a drag that leaves only lets the control forget it.
bool isUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
        return false;
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Shortcut:
    case QEvent::Gesture:
    case QEvent::GestureOverride:
    case QEvent::Close:
        return true;
    default:
        return event->isInputEvent();
    }
}

// The user's input to the windows, set aside for as long as this lives: a click or a key is
// lost, so that none starts another Save or Restore, or changes the figures being saved, once
// this one has ended. What the windows' layer lets through (leaving the program) goes on, and
// so do painting and timers.
class InputSetAside : public QObject {
public:
    InputSetAside() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputSetAside() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!isUserInput(event))
            return false;
        if (letThroughHook() && letThroughHook()(receiver, event))
            return false;
        event->ignore();
        return true;
    }
};

// The busy pointer, shown for as long as this lives.
struct BusyPointer {
    BusyPointer() { db::showBusyPointer(true); }
    ~BusyPointer() { db::showBusyPointer(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The windows' thread goes on, under the busy pointer and with the input set aside, until
// `over` (looked at every kLookEveryMs, under the state's lock) says so: true then. False when
// the loop ended before that: the application was told to quit (a session that ends asks so),
// which ends every loop under way and every loop begun after it at once.
bool windowsGoOnUntil(Errand::State& state, const std::function<bool()>& over)
{
    const BusyPointer busy;
    const InputSetAside setAside;
    QEventLoop loop;
    QTimer look;
    bool reached = false;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        const std::lock_guard lock(state.mutex);
        if (over()) {
            reached = true;
            loop.quit();
        }
    });
    look.start(kLookEveryMs);
    loop.exec();
    return reached;
}

// As windowsGoOnUntil, but a wait that the application's quit cuts short leaves the program as
// Exit does (see End): the windows go, a Save under way is waited for out of sight, and the
// process ends. Nothing that waits is told an outcome it has not had: a Save is not told saved,
// a Restore changes no figure.
void windowsGoOnOrLeave(Errand::State& state, const std::function<bool()>& over)
{
    if (!windowsGoOnUntil(state, over))
        End();
}

} // namespace

Errand::Errand(Kind kind, const QString& file, std::function<void()> work) : state_(std::make_shared<State>())
{
    state_->kind = kind;
    state_->file = file;
    state_->clock.start();
    ++errandsUnderWay();
    if (kind == Kind::Save) {
        const std::lock_guard lock(saves().mutex);
        ++saves().running;
    }
    Workers::instance().run([state = state_, work = std::move(work)] {
        current = state.get();
        {
            const std::lock_guard lock(state->mutex);
            state->startedAt = state->clock.elapsed();
        }
        // An Access store's reader keeps its own limit: its time is not the wait's to judge.
        db::setReaderWatch([s = state.get()](bool running) {
            const std::lock_guard lock(s->mutex);
            if (running) {
                s->readerSince = s->clock.elapsed();
            } else if (s->readerSince) {
                s->inReadersMs += s->clock.elapsed() - *s->readerSince;
                s->readerSince.reset();
            }
        });
        work();
        db::setReaderWatch({});
        current = nullptr;
        {
            const std::lock_guard lock(state->mutex);
            state->done = true;
        }
        state->ended.notify_all();
        if (state->kind == Kind::Save) {
            {
                const std::lock_guard lock(saves().mutex);
                --saves().running;
            }
            saves().ended.notify_all();
        }
        --errandsUnderWay();
    });
}

Errand::~Errand() = default;

bool Errand::endsInAMoment()
{
    std::unique_lock lock(state_->mutex);
    return state_->ended.wait_for(lock, std::chrono::milliseconds(kQuietMs), [&] { return state_->done; });
}

bool Errand::endsWithinTheLimit(int limit)
{
    State& s = *state_;
    windowsGoOnOrLeave(s, [&] { return s.done || (s.startedAt && !s.readerSince && s.clock.elapsed() - *s.startedAt - s.inReadersMs >= limit); });
    const std::lock_guard lock(s.mutex);
    return s.done;
}

void Errand::waitForTheEnd()
{
    State& s = *state_;
    windowsGoOnOrLeave(s, [&] { return s.done; });
}

QString Errand::file() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->file;
}

void workingOn(const QString& file)
{
    if (current) {
        const std::lock_guard lock(current->mutex);
        current->file = file;
    }
}

bool onTheWindowsThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int underWay()
{
    return errandsUnderWay();
}

SaveWaits::SaveWaits(const Errand& save)
{
    const std::lock_guard lock(saves().mutex);
    saves().waited = save.state_;
}

SaveWaits::~SaveWaits()
{
    const std::lock_guard lock(saves().mutex);
    saves().waited.reset();
}

QString saveWaitingFor()
{
    std::shared_ptr<Errand::State> waited;
    {
        const std::lock_guard lock(saves().mutex);
        waited = saves().waited;
    }
    if (!waited)
        return {};
    const std::lock_guard lock(waited->mutex);
    return waited->done ? QString() : waited->file;
}

void waitForSavesUnderWay()
{
    std::unique_lock lock(saves().mutex);
    saves().ended.wait(lock, [] { return saves().running == 0; });
}

void setLetThrough(LetThrough letThrough)
{
    letThroughHook() = std::move(letThrough);
}

QString saveWaitsNotice(const QString& file, int language)
{
    return inLanguage(language, QStringLiteral("Save waits for the disk that holds '") + file
                                    + QStringLiteral("': the figures are not saved yet. Until the disk answers, you can only exit the "
                                                     "program."),
                                QStringLiteral("Sauvegarder attend le disque qui contient '") + file
                                    + QStringLiteral("' : les données ne sont pas encore sauvegardées. Tant que le disque ne répond pas, "
                                                     "vous pouvez seulement sortir du programme."));
}

QString exitWhileSaveWaits(const QString& file, int language)
{
    return inLanguage(language, QStringLiteral("Save still waits for the disk that holds '") + file
                                    + QStringLiteral("'. If you exit now, the figures will be saved if the disk answers later, but you "
                                                     "will not be told whether they could be."),
                                QStringLiteral("Sauvegarder attend encore le disque qui contient '") + file
                                    + QStringLiteral("'. Si vous sortez maintenant, les données seront sauvegardées si le disque répond "
                                                     "plus tard, mais vous ne serez pas averti si elles ont pu l'être."));
}

} // namespace kiv::storewait
