// The system's sleep inhibitor. On Linux: logind's lock asked over the system bus (here a
// private bus with a stand-in logind), held until the hold is let go, and the reason given
// when there is no lock to be had.
#include "base/SystemSleep.h"

#include "support/Eventually.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInLogind.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#if JUCE_LINUX
TEST(SystemSleep, LogindLockIsHeldUntilTheHoldIsLetGo)
{
    StandInLogind logind;
    ASSERT_TRUE(logind.isRunning()) << logind.getProblem();
    const ScopedEnvironment bus("DBUS_SYSTEM_BUS_ADDRESS", logind.getAddress().toRawUTF8());

    auto held = SystemSleep::forThisSystem()->hold("Quilla mini Plim", "Uploading firmware to the Quilla 3 mini");
    ASSERT_NE(held.hold, nullptr) << held.whyNot;
    EXPECT_TRUE(held.whyNot.isEmpty());
    const auto calls = logind.getCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "sleep:idle");
    EXPECT_EQ(calls[0].who, "Quilla mini Plim");
    EXPECT_EQ(calls[0].why, "Uploading firmware to the Quilla 3 mini");
    EXPECT_EQ(calls[0].mode, "block");
    EXPECT_TRUE(logind.isHeld(0));

    held.hold.reset();
    // The other end of the descriptor notices the close a little later, so this waits for it
    // instead of looking once.
    EXPECT_TRUE(eventually([&] { return !logind.isHeld(0); })) << "the lock's descriptor closed";
}

TEST(SystemSleep, WithoutALockTheReasonIsGiven)
{
    struct Case
    {
        const char* what;
        std::optional<StandInLogind::Answer> logind; // none: no bus at all
        const char* reason;
    };
    const std::vector<Case> cases{
        {"no system bus", std::nullopt, "no system bus: No such file or directory"},
        {"no logind on the bus", StandInLogind::Answer::absent,
         "logind: The name org.freedesktop.login1 was not provided by any .service files"},
        {"logind refuses", StandInLogind::Answer::refuse,
         "logind: Permission denied by the stand-in"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Lives for one row and is declared before bus, so the address in the environment goes
        // before the bus it names. In the first row it stays empty and the address keeps the path
        // that does not exist, hence "No such file or directory".
        std::optional<StandInLogind> logind;
        juce::String address = "unix:path=/nonexistent/plim-no-bus";
        if (c.logind.has_value())
        {
            logind.emplace(*c.logind);
            ASSERT_TRUE(logind->isRunning()) << logind->getProblem();
            address = logind->getAddress();
        }
        const ScopedEnvironment bus("DBUS_SYSTEM_BUS_ADDRESS", address.toRawUTF8());

        const auto held = SystemSleep::forThisSystem()->hold("Quilla mini Plim", "Uploading");
        EXPECT_EQ(held.hold, nullptr);
        // The whole text is compared; its start tells a missing bus from a logind that gave no
        // lock.
        EXPECT_EQ(held.whyNot, c.reason);
    }
}
#endif

#if JUCE_WINDOWS
TEST(SystemSleep, ExecutionStateIsAskedForAndGivenBack)
{
    auto held = SystemSleep::forThisSystem()->hold("Quilla mini Plim", "Uploading");
    ASSERT_NE(held.hold, nullptr) << held.whyNot;
    held.hold.reset();
}
#endif
