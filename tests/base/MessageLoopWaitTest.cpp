// Waits on the message thread keep its messages flowing; waits elsewhere only sleep.
#include "base/MessageLoopWait.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Checks that a wait dispatches queued messages on the message thread and merely passes time on a
// worker, by posting a callback that sets a flag and looking at the flag after the wait.
TEST(MessageLoopWait, OnTheMessageThreadWaitsHandleMessages)
{
    ASSERT_TRUE(MessageLoopWait::canRunMessageLoop());

    bool handled = false;
    juce::MessageManager::callAsync([&] { handled = true; });
    EXPECT_TRUE(MessageLoopWait::wait(20));
    EXPECT_TRUE(handled);

    handled = false;
    juce::MessageManager::callAsync([&] { handled = true; });
    // One step need not reach the posted message, so up to 100 are tried; the limit turns a lost
    // message into a failure instead of a hang.
    for (int i = 0; i < 100 && !handled; ++i)
        MessageLoopWait::step();
    EXPECT_TRUE(handled);
}

TEST(MessageLoopWait, OffTheMessageThreadWaitsOnlySleep)
{
    std::atomic<bool> handled{false};
    juce::MessageManager::callAsync([&] { handled = true; });

    // Both start as the opposite of what is expected, so the checks prove that the worker set
    // them.
    bool couldRun = true, waited = false;
    std::thread worker(
        [&]
        {
            couldRun = MessageLoopWait::canRunMessageLoop();
            waited = MessageLoopWait::wait(5);
            MessageLoopWait::step();
        });
    // join() blocks the message thread without dispatching, so only the worker could have set
    // `handled` by the next checks.
    worker.join();
    EXPECT_FALSE(couldRun);
    EXPECT_TRUE(waited);
    EXPECT_FALSE(handled) << "a worker's wait ran the message thread's messages";

    MessageLoopWait::wait(20); // the message posted above, before `handled` goes
    EXPECT_TRUE(handled);
}
