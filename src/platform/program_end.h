#pragma once
#include <functional>

namespace kiv {

// Thrown by the test end handler so that nothing after End() runs.
struct ProgramEnded {};

// Stops the program: no further handler runs, nothing more is saved. Every window goes at once
// (see setWindowsGone); a Save under way is then waited for, out of sight, so that it ends as
// the user was told (its figures saved if its disk answers), and the process ends. A Restore
// or a read still waiting for a disk is not waited for: the process ends around it (the system
// may keep it until the disk answers, without a window).
[[noreturn]] void End();

// Replaces what End() does; the handler must not return (it throws or exits).
// An empty function restores the real end.
void setEndHandler(std::function<void()> handler);

// What takes every window of the program away at once when it ends, set by the windowing layer:
// it must not wait for anything, nor run any of the windows' handlers.
void setWindowsGone(std::function<void()> gone);

// Called first in main, before any thread starts: the requests to end the program (SIGTERM,
// SIGHUP, SIGINT) are held in every thread, each inheriting the hold of the one that starts it,
// so that endOnRequest's thread of its own takes them whatever the other threads wait for. A
// program that starts another gives it back the signals (see the Access reader's start).
void holdEndRequests();

// From now on a request to end the program (SIGTERM: a logout, a shutdown, a kill; SIGHUP: the
// terminal closed, the session ended; SIGINT: an interrupt) ends it as End() does, on the
// windows' thread as soon as it runs its events; the process then ends by that signal. A second
// request ends the process at once, and takes every window away even when the windows' thread
// is stuck in the system (see addDisplaySocket). Call once, with the application there.
void endOnRequest();

// The windowing layer records the socket of its connection to the display once the display is
// up. Shutting it takes every window of the program away at once, whatever a thread waits for:
// shutDisplaySockets does only that, without a lock or a call into a library, and says whether
// there was one to shut.
void addDisplaySocket(int fd);
bool shutDisplaySockets();

} // namespace kiv
