// Platform code: keeping a Windows computer awake. The thread's execution state asks for
// the system to stay on while the thread runs; setting it back to ES_CONTINUOUS alone lets
// the system sleep again. The state belongs to the thread, so the hold is let go on the
// thread that took it.
#include "base/SystemSleep.h"

#if JUCE_WINDOWS
#include <windows.h>

namespace SystemSleep
{
namespace
{
class ExecutionStateHold : public Hold
{
public:
    ExecutionStateHold() = default;
    ~ExecutionStateHold() override { ::SetThreadExecutionState(ES_CONTINUOUS); }

private:
    JUCE_DECLARE_NON_COPYABLE(ExecutionStateHold)
};

class ExecutionStateInhibitor : public Inhibitor
{
public:
    Held hold(const juce::String&, const juce::String&) override
    {
        if (::SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) == 0)
            return {nullptr, "SetThreadExecutionState failed"};
        return {std::make_unique<ExecutionStateHold>(), {}};
    }
};
} // namespace

std::shared_ptr<Inhibitor> forThisSystem()
{
    return std::make_shared<ExecutionStateInhibitor>();
}

} // namespace SystemSleep
#endif
