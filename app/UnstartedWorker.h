#pragma once
// A oneTBB worker that cannot start another (no room left for a thread's
// stack) raises "pthread_create has failed" on its own thread, where
// nothing can catch it, so the program would abort. The window's program
// goes on instead: that thread stays parked where it is (it had taken no
// work yet, so the study goes on with the threads that did start) and the
// window is told once, on its own thread. Anything else uncaught still
// ends the program as before.

#include <QObject>
#include <functional>

// tell runs on receiver's thread, once, the first time a worker could not
// start; the program's thread itself is never parked.
void ParkWorkersThatCannotStart(QObject* receiver, std::function<void()> tell);

// What the window says then.
inline constexpr const char* kWorkerNotStarted =
    "Out of memory: the system could not start one more thread for the work. It goes on with "
    "the threads that did start; close other programs, or use fewer threads, if it is slow.";
