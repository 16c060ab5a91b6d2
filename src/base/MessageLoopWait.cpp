#include "base/MessageLoopWait.h"

#include <juce_events/juce_events.h>

namespace MessageLoopWait
{

bool canRunMessageLoop()
{
#if JUCE_MODAL_LOOPS_PERMITTED
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages != nullptr && messages->isThisTheMessageThread();
#else
    return false;
#endif
}

bool wait(int ms)
{
#if JUCE_MODAL_LOOPS_PERMITTED
    if (canRunMessageLoop())
        return juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
#endif
    juce::Thread::sleep(ms);
    return true;
}

void step()
{
#if JUCE_MODAL_LOOPS_PERMITTED
    if (canRunMessageLoop() && juce::MessageManager::getInstance()->runDispatchLoopUntil(0))
        return;
#endif
    juce::Thread::sleep(1);
}

} // namespace MessageLoopWait
