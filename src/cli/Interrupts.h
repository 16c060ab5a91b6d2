// Ctrl-C and termination requests (SIGINT and SIGTERM; Ctrl-C, Ctrl-Break and closing the
// console on Windows) for the tool. They are taken off the threads that run commands and
// handed to whatever the running command installed, on a thread of their own, so that a
// command can decide: end at once, refuse, or stop what it does at a safe point.
// InterruptsPosix.cpp and InterruptsWindows.cpp are the two systems' halves.
#pragma once

#include <functional>

namespace Cli::Interrupts
{
/** Called with the signal's number (SIGINT or SIGTERM) on the watcher's thread. */
using Handler = std::function<void(int signalNumber)>;

/** Starts watching. Call it first thing in main(), before any other thread starts, so
    that every thread leaves the interrupts to the watcher. With no handler installed an
    interrupt ends the program as the signal itself would. */
void startWatching();

/** Installs `handler` for the interrupts from now on (empty: the default) and returns the
    one it replaces. */
Handler setHandler(Handler handler);

/** Ends the program at once with `exitCode`, writing out the traffic log first. Safe to
    call from a handler. */
[[noreturn]] void exitNow(int exitCode);

/** A handler installed for as long as it lives; the previous one comes back after. */
class ScopedHandler
{
public:
    explicit ScopedHandler(Handler handler) : previous(setHandler(std::move(handler))) {}
    ~ScopedHandler() { setHandler(std::move(previous)); }

    ScopedHandler(const ScopedHandler&) = delete;
    ScopedHandler& operator=(const ScopedHandler&) = delete;

private:
    Handler previous;
};
} // namespace Cli::Interrupts
