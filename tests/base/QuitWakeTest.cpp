// A quit handled inside a nested message loop ends the program's main loop.
#include "base/QuitWake.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#if JUCE_LINUX
namespace juce
{
// JUCE's own look at the system queue, as its nested loops call it.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Runs the main loop after a quit that, as in a modal window, is handled by a nested loop
    and followed by a nested look that finds nothing pending. Exits the process: 0 when the
    main loop ended by itself, 1 when it was still there for a rescue a few seconds later. */
[[noreturn]] void quitFromANestedLoop(bool throughQuitWake)
{
    QuitWake wake;
    int rescue[2];
    if (::pipe(rescue) != 0)
        std::_Exit(2);
    std::atomic<bool> rescued{false}, ended{false};
    juce::LinuxEventLoop::registerFdCallback(rescue[0],
                                             [&](int fd)
                                             {
                                                 char byte;
                                                 [[maybe_unused]] auto n = ::read(fd, &byte, 1);
                                                 rescued = true;
                                             });
    std::thread watchdog(
        [&]
        {
            for (int i = 0; i < 500 && !ended; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!ended) [[maybe_unused]]
                auto n = ::write(rescue[1], "x", 1);
        });

    juce::MessageManager::callAsync(
        [&]
        {
            if (throughQuitWake)
                wake.quit();
            else
                juce::JUCEApplicationBase::quit();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
            juce::dispatchNextMessageOnSystemQueue(true);
        });
    juce::MessageManager::getInstance()->runDispatchLoop();
    ended = true;
    watchdog.join();
    std::_Exit(rescued ? 1 : 0);
}
} // namespace

TEST(QuitWake, AQuitHandledInANestedLoopEndsTheMainLoop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // JUCE's loop alone misses it (if this row ever fails, JUCE mends it itself).
    EXPECT_EXIT(quitFromANestedLoop(false), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(quitFromANestedLoop(true), testing::ExitedWithCode(0), "");
}
#endif
