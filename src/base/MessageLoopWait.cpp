/*
 * Waits by running JUCE's message loop where the caller may, and by sleeping elsewhere; the loop's
 * early end on quitting is passed on by wait(), slept out by waitOut() and turned into a short
 * sleep by step().
 */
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

void waitOut(int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    if (wait(ms))
        return;
    const auto left = end - juce::Time::getMillisecondCounterHiRes();
    if (left > 0)
        juce::Thread::sleep(static_cast<int>(left + 0.5));
}

void step()
{
#if JUCE_MODAL_LOOPS_PERMITTED
    if (canRunMessageLoop() && juce::MessageManager::getInstance()->runDispatchLoopUntil(0))
        return;
#endif
    // Without this sleep a polling caller would spin once the loop is quitting.
    juce::Thread::sleep(1);
}

} // namespace MessageLoopWait
