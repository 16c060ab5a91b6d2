// Ctrl-C, termination requests and hang-ups for the tool (SIGINT, SIGTERM, SIGHUP and
// SIGPIPE; Ctrl-C, Ctrl-Break and closing the console on Windows). They are taken off the
// threads that run commands by a thread of their own. While a command records them
// (Recording), that thread only writes them down: the command reads them at its next wait
// and decides there, on its own thread, what to do (end, refuse, finish first), so nothing
// the command uses is ever touched from another thread. Without a recording an interrupt
// ends the program as the signal itself would.
// InterruptsPosix.cpp and InterruptsWindows.cpp are the two systems' halves.
#pragma once

#include "catalogue/Network.h"

#include <functional>
#include <initializer_list>
#include <optional>

namespace Cli::Interrupts
{
enum class Signal
{
    interrupt, // SIGINT, Ctrl-C
    terminate, // SIGTERM, Ctrl-Break
    hangUp,    // SIGHUP, the terminal or the console went away
    brokenPipe // SIGPIPE, nothing reads the output any more
};

/** What a shell expects of a program the signal ended: 128 and the signal's POSIX number. */
int exitCodeFor(Signal signal);

/** Starts watching. Call it first thing in main(), before any other thread starts, so
    that every thread leaves the interrupts to the watcher. */
void startWatching();

/** Hands a signal over as if it had arrived: the console's writes call it when their
    reader has gone (a write that fails with EPIPE raises no signal the watcher sees). */
void deliver(Signal signal);

/** What must reach its file before a signal ends the program (the traffic log); replaces
    what was set before, and an empty function sets none. */
void setBeforeExit(std::function<void()> beforeExit);

/** Ends the program at once with `exitCode`, running what setBeforeExit() set first. */
[[noreturn]] void exitNow(int exitCode);

/** While one lives, the signals it names are written down for the command instead of
    ending the program. One at a time; what it recorded goes with it. */
class Recording
{
public:
    explicit Recording(std::initializer_list<Signal> signals = {Signal::interrupt,
                                                                Signal::terminate, Signal::hangUp,
                                                                Signal::brokenPipe});
    ~Recording();

    /** The oldest signal recorded and not taken yet. */
    std::optional<Signal> take();
    /** Whether a signal was recorded and not taken yet. */
    bool pending() const;

    /** Cancelled as the first signal is recorded: requests made with it end then. */
    const korvo::Network::CancelToken& cancelToken() const { return token; }

    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

private:
    const korvo::Network::CancelToken token;
};
} // namespace Cli::Interrupts
