// Windows: the console control handler runs on a thread of its own already. Ctrl-C counts
// as an interrupt, Ctrl-Break as a termination request, and closing the console (or
// logging off, shutting down) as a hang-up. For those three the system ends the program as
// soon as the handler returns, so the handler then waits: the program ends from its own
// thread once it has acted, or the system ends it after its time limit. The handler is a
// plain function, so it finds the watch's handler through the one pointer below.
#include "base/SignalWatch.h"

#if defined(_WIN32)

#include <mutex>
#include <windows.h>

struct SignalWatch::Watcher
{
    Handler handler;
};

namespace
{
/** Held while a handler runs and while the watch changes. */
std::mutex watchLock;
const SignalWatch::Handler* currentHandler = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    const auto signal = event == CTRL_C_EVENT       ? SignalWatch::Signal::interrupt
                        : event == CTRL_BREAK_EVENT ? SignalWatch::Signal::terminate
                                                    : SignalWatch::Signal::hangUp;
    {
        const std::lock_guard<std::mutex> guard(watchLock);
        if (currentHandler != nullptr && *currentHandler)
            (*currentHandler)(signal);
    }
    if (signal == SignalWatch::Signal::hangUp)
        Sleep(INFINITE);
    return TRUE;
}
} // namespace

void SignalWatch::holdSignals() {}

SignalWatch::SignalWatch(Handler handler) : watcher(std::make_unique<Watcher>())
{
    watcher->handler = std::move(handler);
    {
        const std::lock_guard<std::mutex> guard(watchLock);
        currentHandler = &watcher->handler;
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

SignalWatch::~SignalWatch()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    const std::lock_guard<std::mutex> guard(watchLock);
    currentHandler = nullptr;
}

#endif
