// The requests to end that come from outside the program: Ctrl-C, termination requests and
// hang-ups (SIGINT, SIGTERM, SIGHUP and SIGPIPE; Ctrl-C, Ctrl-Break and closing the console
// on Windows). They are taken off the program's other threads by a thread of their own,
// which hands each to its owner's handler: the handler decides what the program does, and
// nothing the program uses is touched from inside a signal handler.
// SignalWatchPosix.cpp and SignalWatchWindows.cpp are the two systems' halves.
#pragma once

#include <functional>
#include <memory>

class SignalWatch
{
public:
    enum class Signal
    {
        interrupt, // SIGINT, Ctrl-C
        terminate, // SIGTERM, Ctrl-Break
        hangUp,    // SIGHUP, the terminal or the console went away, the session ends
        brokenPipe // SIGPIPE, nothing reads the output any more
    };
    using Handler = std::function<void(Signal)>;

    /** What a shell expects of a program the signal ended: 128 and the signal's POSIX number. */
    static int exitCodeFor(Signal signal);

    /** Keeps the signals from every thread the calling thread starts from now on (POSIX: it
        blocks them; they wait for a watch). Call it first thing in main(), before any other
        thread starts, when the watch itself starts later. */
    static void holdSignals();

    /** Holds the signals (as holdSignals() does) and hands each that arrives, also one that
        arrived before, to `handler` on the watch's own thread. One watch at a time. */
    explicit SignalWatch(Handler handler);
    /** Once it returns the handler neither runs nor will run; signals that arrive later
        stay held. */
    ~SignalWatch();

    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher;
};
