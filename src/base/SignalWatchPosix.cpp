// POSIX: SIGINT, SIGTERM, SIGHUP and SIGPIPE are blocked in every thread and taken by the
// watch's thread with sigwait(). A SIGPIPE that a write raises stays with the writing thread,
// where it is blocked: the write fails with EPIPE instead. SIGURG, blocked as well and
// otherwise ignored, wakes the watch's thread when the watch ends.
#include "base/SignalWatch.h"

#if !defined(_WIN32)

#include <atomic>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace
{
sigset_t heldSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGURG})
        sigaddset(&signals, number);
    return signals;
}

/** The signals the watch hands over, by number. */
constexpr struct
{
    int number;
    SignalWatch::Signal signal;
} watched[] = {
    {SIGINT, SignalWatch::Signal::interrupt},
    {SIGTERM, SignalWatch::Signal::terminate},
    {SIGHUP, SignalWatch::Signal::hangUp},
    {SIGPIPE, SignalWatch::Signal::brokenPipe},
};
} // namespace

struct SignalWatch::Watcher
{
    /** Held while the handler runs and while it is taken away. */
    std::mutex lock;
    Handler handler;
    std::atomic<bool> stopping{false};
    std::thread thread;

    void run()
    {
        const auto signals = heldSignals();
        for (;;)
        {
            int number = 0;
            if (sigwait(&signals, &number) != 0)
                continue;
            if (stopping)
                return;
            for (const auto& row : watched)
                if (row.number == number)
                {
                    const std::lock_guard<std::mutex> guard(lock);
                    if (handler)
                        handler(row.signal);
                }
        }
    }
};

void SignalWatch::holdSignals()
{
    const auto signals = heldSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

SignalWatch::SignalWatch(Handler handler) : watcher(std::make_unique<Watcher>())
{
    holdSignals();
    watcher->handler = std::move(handler);
    watcher->thread = std::thread([w = watcher.get()] { w->run(); });
}

SignalWatch::~SignalWatch()
{
    {
        const std::lock_guard<std::mutex> guard(watcher->lock);
        watcher->handler = nullptr;
    }
    watcher->stopping = true;
    pthread_kill(watcher->thread.native_handle(), SIGURG);
    watcher->thread.join();
}

#endif
