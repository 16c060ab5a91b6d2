// PLIM_VIRTUAL_SCRIPT as the real tool meets it: a device the script plugs in at the start
// is there from the first look, and a script with a bad line stops the tool before it does
// anything, naming the line.
#include "PlimProcess.h"

#include <gtest/gtest.h>

using PlimTests::Workspace;

TEST(CliScriptedDevices, PluggedDevicesAreThereFromTheStart)
{
    Workspace space;
    // Three commands, all due at time 0. The third removes the "Quilla 3 mini" that this call
    // never asks for itself, so the list below shows unplugging at the start as well as plugging
    // in.
    ASSERT_TRUE(space.file("devices.script")
                    .replaceWithText("0 plug \"Quilla 4 mini\"\n"
                                     "0 plug \"Korvo firmware upgrade@Quilla 3 mini\"\n"
                                     "0 unplug \"Quilla 3 mini\"\n"));
    PlimTests::Call call;
    call.args = {"ports"};
    call.env["PLIM_VIRTUAL_SCRIPT"] = "devices.script";
    const auto run = space.run(call);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The quotes belong to the search: they match a port of exactly this name, not the words
    // elsewhere in the output.
    EXPECT_FALSE(run.out.contains("\"Quilla 3 mini\"")) << run.out;
    juce::StringArray outputs;
    // Without the heading this text is empty, so the count of two below fails as well.
    outputs.addLines(run.out.fromFirstOccurrenceOf("Outputs:\n", false, false));
    outputs.removeEmptyStrings();
    ASSERT_EQ(outputs.size(), 2) << run.out;
    EXPECT_TRUE(outputs[0].startsWith("  \"Quilla 4 mini\" ")) << outputs[0];
    EXPECT_TRUE(outputs[0].endsWith("Quilla 4 mini (109)  [controller]")) << outputs[0];
    // The port is named by the part before the "@" of the script line; the product after it does
    // not appear in the quoted name.
    EXPECT_TRUE(outputs[1].startsWith("  \"Korvo firmware upgrade\" ")) << outputs[1];
    EXPECT_TRUE(outputs[1].endsWith("[firmware upgrade mode]")) << outputs[1];
}

TEST(CliScriptedDevices, ABadScriptOrDeviceOptionStopsTheToolNamingIt)
{
    Workspace space;
    ASSERT_TRUE(space.file("bad.script")
                    .replaceWithText("# controller\n0 plug \"Quilla 4 mini\"\n10 in \"Quilla 4 mini\" B0 01\n"));
    struct Case
    {
        const char* script;
        juce::String error;
        // The script cases leave this out and get a sendable device, so their empty log means that
        // the tool stopped early, not that it found no port. The last case puts its mistake here
        // instead.
        const char* devices = "Quilla 3 mini";
    };
    const std::vector<Case> cases{
        {"bad.script", "plim: PLIM_VIRTUAL_SCRIPT: " + space.file("bad.script").getFullPathName() +
                           " line 3: this message takes 3 bytes, not 2: 10 in \"Quilla 4 mini\" B0 01\n"},
        {"missing.script", "plim: PLIM_VIRTUAL_SCRIPT: " +
                               space.file("missing.script").getFullPathName() +
                               ": file does not exist\n"},
        {"",
         "plim: PLIM_VIRTUAL_DEVICES: \"bsy\" is not an option of an emulated device (busy, "
         "busy=in, busy=out, busy=upgrade)\n",
         "Quilla 3 mini|bsy"},
    };
    for (const auto& c : cases)
    {
        PlimTests::Call call;
        call.args = {"send", "--defaults"};
        call.env["PLIM_VIRTUAL_SCRIPT"] = c.script;
        call.devices = c.devices;
        const auto run = space.run(call);
        EXPECT_EQ(run.exitCode, 1) << c.script;
        EXPECT_EQ(run.err, c.error);
        EXPECT_TRUE(run.out.isEmpty()) << run.out;
        EXPECT_TRUE(space.log().empty()) << "nothing was sent";
    }
}
