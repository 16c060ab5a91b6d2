// The handler in force, shared by both systems' watchers.
#include "cli/Interrupts.h"

#include "midi/MidiPorts.h"

#include <cstdlib>
#include <mutex>

namespace Cli::Interrupts
{
namespace
{
std::mutex lock;
Handler current;
} // namespace

Handler setHandler(Handler handler)
{
    const std::lock_guard<std::mutex> guard(lock);
    std::swap(current, handler);
    return handler;
}

/** What the watcher calls; false when no handler is installed. */
bool dispatch(int signalNumber)
{
    Handler handler;
    {
        const std::lock_guard<std::mutex> guard(lock);
        handler = current;
    }
    if (!handler)
        return false;
    handler(signalNumber);
    return true;
}

void exitNow(int exitCode)
{
    MidiPorts::flushLog();
    std::_Exit(exitCode);
}
} // namespace Cli::Interrupts
