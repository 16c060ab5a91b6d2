// What the watchers of both systems hand their signals to: the recording in force, or the
// signal's own ending.
#include "cli/Interrupts.h"

#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>

namespace Cli::Interrupts
{
namespace
{
// Plain process-wide state: a signal that arrives while a recording ends finds either the
// recording or none, never a recording half gone.
std::mutex lock;
bool recording = false;
unsigned recorded = 0; // a bit per Signal: the ones the recording takes
std::deque<Signal> queue;
std::optional<korvo::Network::CancelToken> cancelOnSignal;
// Held while the function runs and while it is replaced, and never let go once the program
// ends: what it works on cannot go while it runs. Recursive, so that the function itself may
// end the program (a write that finds its reader gone).
std::recursive_mutex beforeExitLock;
std::function<void()> runBeforeExit;

unsigned bitOf(Signal signal)
{
    return 1u << static_cast<unsigned>(signal);
}
} // namespace

int exitCodeFor(Signal signal)
{
    return SignalWatch::exitCodeFor(signal);
}

std::unique_ptr<SignalWatch> startWatching()
{
    return std::make_unique<SignalWatch>(&deliver);
}

void deliver(Signal signal)
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (recording && (recorded & bitOf(signal)) != 0)
        {
            queue.push_back(signal);
            if (cancelOnSignal)
                cancelOnSignal->cancel();
            return;
        }
    }
    exitNow(exitCodeFor(signal));
}

void setBeforeExit(std::function<void()> beforeExit)
{
    const std::lock_guard<std::recursive_mutex> guard(beforeExitLock);
    runBeforeExit = std::move(beforeExit);
}

void exitNow(int exitCode)
{
    beforeExitLock.lock(); // for good: the program ends here
    if (auto beforeExit = std::exchange(runBeforeExit, {}))
        beforeExit();
    std::_Exit(exitCode);
}

Recording::Recording(std::initializer_list<Signal> signals)
{
    const std::lock_guard<std::mutex> guard(lock);
    jassert(!recording);
    recording = true;
    recorded = 0;
    for (auto signal : signals)
        recorded |= bitOf(signal);
    queue.clear();
    cancelOnSignal = token;
}

Recording::~Recording()
{
    const std::lock_guard<std::mutex> guard(lock);
    recording = false;
    recorded = 0;
    queue.clear();
    cancelOnSignal.reset();
}

std::optional<Signal> Recording::take()
{
    const std::lock_guard<std::mutex> guard(lock);
    if (queue.empty())
        return {};
    const auto signal = queue.front();
    queue.pop_front();
    return signal;
}

bool Recording::pending() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return !queue.empty();
}
} // namespace Cli::Interrupts
