// Ctrl-C, termination requests and hang-ups for the tool (SIGINT, SIGTERM, SIGHUP and
// SIGPIPE; Ctrl-C, Ctrl-Break and closing the console on Windows). They are taken off the
// threads that run commands by a thread of their own. While a command records them
// (Recording), that thread only writes them down: the command reads them at its next wait
// and decides there, on its own thread, what to do (end, refuse, finish first), so nothing
// the command uses is ever touched from another thread. Without a recording an interrupt
// ends the program as the signal itself would.
// The thread that takes them is SignalWatch's.
#pragma once

#include "base/SignalWatch.h"
#include "input/Network.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace Cli::Interrupts
{
using Signal = SignalWatch::Signal;

/** What a shell expects of a program the signal ended: 128 and the signal's POSIX number. */
int exitCodeFor(Signal signal);

/** Starts watching: every signal goes to deliver(). Call it first thing in main(), before
    any other thread starts, so that every thread leaves the interrupts to the watch, and
    keep the watch for the program's run. */
[[nodiscard]] std::unique_ptr<SignalWatch> startWatching();

/** Hands a signal over as if it had arrived: the console's writes call it when their
    reader has gone (a write that fails with EPIPE raises no signal the watcher sees). */
void deliver(Signal signal);

/** What must reach its file before a signal ends the program (the traffic log); replaces
    what was set before, and an empty function sets none. Once it returns, what was set
    before neither runs nor will run: while it runs this waits, and the program then ends. */
void setBeforeExit(std::function<void()> beforeExit);

/** Sets what must run before a signal ends the program for as long as it lives (see
    setBeforeExit()): whatever the function uses must outlive it. */
class BeforeExit
{
public:
    explicit BeforeExit(std::function<void()> beforeExit) { setBeforeExit(std::move(beforeExit)); }
    ~BeforeExit() { setBeforeExit({}); }

    BeforeExit(const BeforeExit&) = delete;
    BeforeExit& operator=(const BeforeExit&) = delete;
};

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
