// What must run before a signal ends the tool (the traffic log's flush) never runs on what
// is being destroyed: the command's context goes only after the function has been taken
// away, and taking it away waits for a run that has begun.
#include "cli/Interrupts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace
{
/** A signal's ending begins on another thread while the owner of what the function uses
    takes it away and destroys that: the function finds it still there (exit code 3), or
    gone (4). */
[[noreturn]] void endWhileTheOwnerGoes()
{
    std::atomic<bool> started{false};
    std::atomic<bool> alive{true};
    std::optional<Cli::Interrupts::BeforeExit> flush;
    flush.emplace(
        [&]
        {
            started = true;
            // Long enough for the owner to destroy what the function uses, were it let.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (alive && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
            std::_Exit(alive ? 3 : 4);
        });
    std::thread watcher([] { Cli::Interrupts::exitNow(1); });
    while (!started)
        std::this_thread::yield();
    flush.reset();
    alive = false;
    watcher.join();
    std::_Exit(5);
}
} // namespace

TEST(Interrupts, TheBeforeExitFunctionNeverRunsOnWhatIsBeingDestroyed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endWhileTheOwnerGoes(), testing::ExitedWithCode(3), "");
}
