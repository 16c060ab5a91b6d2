// The wizard's step table, base title, scoped flag and port-name matching.
#include "ui/upgrader/UpgradeHelpers.h"
#include "ui/shared/MakerInfo.h"

#include <gtest/gtest.h>

using namespace korvo;

TEST(UpgradeHelpers, StepTableInBothModes)
{
    struct Row
    {
        int step;
        // Matters for step 3, which is listed twice: true gives "Select Version", false gives
        // "Load File". The numbers outside 0 to 4 give "Invalid Step" and an empty description.
        bool server;
        const char* button;
        // A String and not a const char* like button, because the "Load File" text is put together
        // at run time from the web address and the row has to own the result.
        juce::String description;
    };
    const Row rows[] = {
        {0, true, "Connect",
         "Please connect your Korvo device and click \"Connect\" button to create the connection."},
        {1, false, "Erase", "Click \"Erase\" button to enter into \"Firmware upgrade mode\"."},
        {2, true, "Activate",
         "Click \"Activate\" button to activate the \"Firmware upgrade mode\"."},
        {3, true, "Select Version",
         "Click \"Select Version\", the process will automatically search for the most up to "
         "date firmware for your device at our website."},
        {3, false, "Load File",
         "Download the latest firmware on \"" + MakerInfo::webAddress() +
             "\", then click the \"Load File\" button to browse the firmware file."},
        {4, false, "Upgrade", "Click \"Upgrade\" to start the file upload process."},
        {5, true, "Invalid Step", ""},
        {-1, false, "Invalid Step", ""},
    };
    for (const auto& row : rows)
    {
        // Both rows for step 3 leave the same trace, so tell them apart by the expected text in
        // the failure.
        SCOPED_TRACE(row.step);
        EXPECT_EQ(UpgradeHelpers::buttonNameForStep(row.step, row.server), row.button);
        EXPECT_EQ(UpgradeHelpers::descriptionForStep(row.step, row.server), row.description);
    }
    // Only step 4 depends on the mode.
    for (int step : {0, 1, 2, 4})
        EXPECT_EQ(UpgradeHelpers::descriptionForStep(step, true),
                  UpgradeHelpers::descriptionForStep(step, false));
}

TEST(UpgradeHelpers, WindowNameFollowsTestMode)
{
    EXPECT_EQ(baseWindowTitle(true), "Firmware Upgrade.");
    EXPECT_EQ(baseWindowTitle(false), "Firmware Upgrade");
}

TEST(UpgradeHelpers, ScopedFlagInvertsAndRestores)
{
    for (bool start : {false, true})
    {
        bool flag = start;
        {
            // Holds a reference to flag: the constructor inverts it and the destructor puts the
            // old value back at the closing brace. It needs a name, as an unnamed temporary would
            // restore the flag before the check below.
            const UpgradeHelpers::ScopedFlag inverted(flag);
            EXPECT_EQ(flag, !start);
        }
        EXPECT_EQ(flag, start);
    }
}

TEST(UpgradeHelpers, AudioMidiSetupMovedWithMacOS1015)
{
    // The path changes between 14 and 15. The doubled backslashes reach the shell as single ones,
    // which keep the spaces inside one path.
    EXPECT_EQ(UpgradeHelpers::audioMidiSetupCommand(14),
              "open /Applications/Utilities/Audio\\ MIDI\\ Setup.app");
    for (int major : {15, 16, 20})
        EXPECT_EQ(UpgradeHelpers::audioMidiSetupCommand(major),
                  "open /System/Applications/Utilities/Audio\\ MIDI\\ Setup.app");
}

TEST(UpgradeHelpers, DeviceNameHelpFitsTheSystem)
{
#if JUCE_LINUX
    EXPECT_FALSE(UpgradeHelpers::hasAudioMidiSetup());
    const auto help = UpgradeHelpers::deviceNameHelpForThisSystem();
    EXPECT_TRUE(help.contains("aconnect -l")) << help;
    EXPECT_TRUE(help.contains("amidi -l")) << help;
    EXPECT_TRUE(help.containsIgnoreCase("plug it in again")) << help;
    EXPECT_FALSE(help.contains("Audio MIDI Setup")) << help;
#else
    GTEST_SKIP() << "the help checked here is the Linux one";
#endif
}
