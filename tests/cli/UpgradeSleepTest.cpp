// plim upgrade keeps the computer awake for the upload through logind (the workspace's
// stand-in on a private system bus): the lock is taken with the upload and let go when it
// ends, well or not; without logind the upgrade goes on and one line says the computer
// may sleep.
#include "UpgradeCalls.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <vector>

using PlimTests::Workspace;
using namespace UpgradeCalls;

namespace
{
const juce::String maySleep = "The computer may go to sleep during the upload (";
} // namespace

TEST(CliUpgradeSleep, LogindLockIsHeldThroughTheUploadAndLetGoWhenItEnds)
{
    struct Case
    {
        const char* what;
        const char* faults;
        /** A text the upload shows while it still runs. */
        const char* during;
        /** Interrupted twice, the second time at `during`. */
        bool stopped;
        int exitCode;
    };
    const std::vector<Case> cases{
        // The reset's reply comes late: the upload is still running after "Resetting...".
        {"upgraded", "delay=2000:reset", "Resetting...", false, 0},
        // No reply to block 1: the upload waits for it, then fails.
        {"failed", "silent=write:1", "Installing...", false, 1},
        // Stopped by a second interrupt, as the tool allows.
        {"stopped", "delay=300:write", "goes on", true, 130},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Workspace space;
        writeImage(space, "quilla_3_mini.bin", 4 * 512);
        auto call = upgradeCall();
        call.env["PLIM_VIRTUAL_FAULTS"] = c.faults;
        size_t callsDuringUpload = 0;
        bool heldDuringUpload = false;
        if (c.stopped)
            call.signals.push_back({"Installing...", SIGINT});
        call.signals.push_back({.after = c.during,
                                .number = c.stopped ? SIGINT : 0,
                                .action = [&]
                                {
                                    callsDuringUpload = space.logind().getCalls().size();
                                    heldDuringUpload = space.logind().isHeld(0);
                                }});
        const auto run = space.run(call);

        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_FALSE(run.err.contains(maySleep)) << run.err;
        EXPECT_EQ(callsDuringUpload, 1u);
        EXPECT_TRUE(heldDuringUpload);
        const auto calls = space.logind().getCalls();
        ASSERT_EQ(calls.size(), 1u) << "one lock, for the upload";
        EXPECT_EQ(calls[0].what, "sleep:idle");
        EXPECT_EQ(calls[0].who, "Quilla mini Plim");
        EXPECT_EQ(calls[0].why, "Uploading firmware to the Quilla 3 mini");
        EXPECT_EQ(calls[0].mode, "block");
        EXPECT_TRUE(eventually([&] { return !space.logind().isHeld(0); }));
    }
}

TEST(CliUpgradeSleep, WithoutLogindTheUpgradeGoesOnAndOneLineSaysTheComputerMaySleep)
{
    struct Case
    {
        const char* what;
        std::optional<StandInLogind::Answer> logind; // none: no system bus at all
        const char* reason;
    };
    const std::vector<Case> cases{
        {"no system bus", std::nullopt, "no system bus: No such file or directory"},
        {"no logind on the bus", StandInLogind::Answer::absent, "logind: The name"},
        {"logind refuses", StandInLogind::Answer::refuse,
         "logind: Permission denied by the stand-in"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Workspace space;
        writeImage(space, "quilla_3_mini.bin", 2 * 512);
        auto call = upgradeCall();
        std::optional<StandInLogind> logind;
        call.env["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + space.file("no-bus").getFullPathName();
        if (c.logind.has_value())
        {
            logind.emplace(*c.logind);
            ASSERT_TRUE(logind->isRunning()) << logind->getProblem();
            call.env["DBUS_SYSTEM_BUS_ADDRESS"] = logind->getAddress();
        }
        const auto run = space.run(call);

        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.err.startsWith("plim upgrade: " + maySleep + c.reason)) << run.err;
        EXPECT_TRUE(run.err.endsWith("): keep it awake until the upgrade is done.\n")) << run.err;
        EXPECT_EQ(run.err.indexOfChar('\n'), run.err.length() - 1) << "one line: " << run.err;
        EXPECT_TRUE(run.out.contains("Your firmware has been upgraded!")) << run.out;
        if (logind.has_value())
        {
            EXPECT_EQ(logind->getCalls().size(),
                      c.logind == StandInLogind::Answer::refuse ? 1u : 0u);
        }
    }
}
