// The README's examples for the command-line tool work when pasted as they are.
#include "PlimProcess.h"

#include <gtest/gtest.h>

namespace
{
/** The sh code blocks of the README's section on the command-line tool. */
juce::StringArray shellBlocks()
{
    const auto readme = juce::File(PLIM_SOURCE_DIR).getChildFile("README.md").loadFileAsString();
    // A missing heading leaves the section empty, so no blocks are found and the count check in
    // the test fails. The end mark does not match deeper headings such as "### ", whose third
    // character is another hash.
    auto section = readme.fromFirstOccurrenceOf("## Command-line tool\n", false, false);
    section = section.upToFirstOccurrenceOf("\n## ", false, false);
    juce::StringArray blocks;
    while (section.contains("```sh\n"))
    {
        // Each turn cuts the section past one opening and one closing fence, so the loop moves on
        // to the next block and ends after the last.
        section = section.fromFirstOccurrenceOf("```sh\n", false, false);
        blocks.add(section.upToFirstOccurrenceOf("```", false, false));
        section = section.fromFirstOccurrenceOf("```", false, false);
    }
    return blocks;
}
} // namespace

TEST(CliReadme, ExamplesRunAsWritten)
{
    const auto blocks = shellBlocks();
    ASSERT_EQ(blocks.size(), 2) << "the examples, then the failing upgrade";

    PlimTests::Workspace space;
    PlimTests::Call call;
    call.devices.reset();
    call.shellScript = blocks[0];
    const auto run = space.run(call);
    // The script runs under sh -e, so status 0 also speaks for the commands in the middle, not
    // just the last one.
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (auto expected :
         {"\"Quilla 3 mini\"  Quilla 3 mini (108)  [controller]", "mode: User Defined (MCP)",
          "\"modeName\": \"User Defined (MCP)\"", "Sent my-setup.plim to \"Quilla 3 mini\"",
          "Sent the default mapping to \"Quilla 4 mini\" as Quilla 4 mini (109).",
          "out \"Quilla 4 mini\" F0 1D 03 00 6D 00 00 7F F7", "Your firmware has been upgraded!",
          "\"upgradeMode\": false", "CC 1 Modulation(GM) = 64  <- joystick up",
          "Rescuing the Quilla 3 mini in firmware upgrade mode on \"Korvo firmware upgrade\""})
        EXPECT_TRUE(run.out.contains(expected)) << expected << "\n" << run.out;

    // Same call and same folder, so files the first block left behind are there for the second.
    call.shellScript = blocks[1];
    const auto failing = space.run(call);
    EXPECT_EQ(failing.exitCode, 1);
    EXPECT_TRUE(failing.err.contains("Could not connect to hardware")) << failing.err;
}
