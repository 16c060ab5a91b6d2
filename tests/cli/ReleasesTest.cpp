// plim releases and plim download against a local firmware server: what the server offers,
// newest first with dates, notes and checksums, as text and JSON; an image saved only once
// it is checked, and the printed upgrade line that installs it without a network.
#include "PlimProcess.h"

#include "catalogue/Sha256.h"
#include "support/LocalFirmwareServer.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

using PlimTests::Workspace;
using Faults = LocalFirmwareServer::Faults;

namespace
{
// Listed out of order; the server publishes the checksum of every image an entry names
// without one of its own (1.2's is wrong, 0.5 names no image the server has).
const char* const catalogue = R"(<firmwares>
  <firmware pid="108" name="Quilla 3 mini" version="1.9" fw="firmware/q3m-19.bin"
            date="2025-11-03" notes="Steadier joystick."/>
  <firmware pid="109" name="Quilla 4 mini" version="2.0" fw="firmware/q4m-20.bin"/>
  <firmware pid="108" name="Quilla 3 mini" version="1.10" fw="firmware/q3m-110.bin"
            date="2026-02-17" notes="Faster arpeggio.&#10;Fixes the stuck octave key."/>
  <firmware pid="108" name="Quilla 3 mini" version="1.2" fw="firmware/q3m-110.bin"
            sha256="0000000000000000000000000000000000000000000000000000000000000000"/>
  <firmware pid="108" name="Quilla 3 mini" version="0.5" fw="firmware/gone.bin"/>
  <firmware pid="108" name="Quilla 3 mini" version="0.1" fw="firmware/tiny.bin"/>
</firmwares>)";

// Byte i is i * seed + 1 cut to eight bits: seed 7 gives 1, 8, 15 and, at i = 37, 260, which is
// stored as 4. The same size and seed give the same image again, so a test can rebuild one just to
// learn its checksum.
juce::MemoryBlock imageBytes(size_t size, int seed)
{
    juce::MemoryBlock block(size);
    for (size_t i = 0; i < size; ++i)
        static_cast<std::uint8_t*>(block.getData())[i] = static_cast<std::uint8_t>(i * seed + 1);
    return block;
}

juce::String checksumOf(const juce::MemoryBlock& block)
{
    return korvo::Sha256::hexOf(block.getData(), block.getSize());
}

// Lays out a site with a catalogue and images for both suites below. SetUp only writes the files;
// a test calls startServer() itself, because the faults differ, and must do so before call(),
// which reads the server's address.
struct ReleasesFixture : ::testing::Test
{
    // Declared before server and so destroyed after it: the folder outlives the server that is
    // given it.
    TestDirectory site;
    // Both sizes lie within the 512 to 63487 bytes the product takes, so a refusal of these images
    // has to have another ground than size.
    const juce::MemoryBlock v19 = imageBytes(1100, 7);
    const juce::MemoryBlock v110 = imageBytes(1300, 11);
    std::unique_ptr<LocalFirmwareServer> server;

    void SetUp() override
    {
        site.write("firmware.xml", catalogue);
        site.write("firmware/q3m-19.bin", v19);
        site.write("firmware/q3m-110.bin", v110);
        site.write("firmware/q4m-20.bin", imageBytes(900, 13));
        // 100 bytes is under the minimum of 512, while the published checksum fits, so size is the
        // ground for refusing this one. firmware/gone.bin is not written at all, which leaves
        // version 0.5 without an image.
        site.write("firmware/tiny.bin", imageBytes(100, 5));
    }

    void startServer(const Faults& faults = {})
    {
        // A second call replaces the server, so a Call built before it still holds the old
        // server's address.
        server = std::make_unique<LocalFirmwareServer>(site.get(), faults, false);
        ASSERT_TRUE(server->isRunning());
    }

    PlimTests::Call call(juce::StringArray args, const juce::String& devices = "Quilla 3 mini")
    {
        PlimTests::Call c;
        c.args = std::move(args);
        c.devices = devices;
        c.env["PLIM_FIRMWARE_SERVER"] = server->getBaseUrl();
        return c;
    }
};
} // namespace

using CliReleases = ReleasesFixture;

TEST_F(CliReleases, ListsTheProductsVersionsNewestFirst)
{
    startServer();
    Workspace space;
    // Without --product: the one product connected.
    const auto run = space.run(call({"releases"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The catalogue lists 1.9 first, and sorting as text would also put it above 1.10, so V1.10 on
    // top shows that the parts of a version are compared as numbers. The &#10; in its notes
    // becomes a second indented line, and 0.5, whose image is absent, has no checksum.
    EXPECT_EQ(run.out, "Firmware for the Quilla 3 mini (108) on " + server->getBaseUrl() +
                           ", newest first:\n"
                           "  V1.10  2026-02-17  checksum published  (newest)\n"
                           "         Faster arpeggio.\n"
                           "         Fixes the stuck octave key.\n"
                           "  V1.9   2025-11-03  checksum published\n"
                           "         Steadier joystick.\n"
                           "  V1.2   no date     checksum published\n"
                           "  V0.5   no date     no checksum\n"
                           "  V0.1   no date     checksum published\n");
    EXPECT_TRUE(space.log().empty()) << "nothing is sent to the product";

    // The product named, connected or not.
    const auto other = space.run(call({"releases", "--product", "quilla 4 MINI"}, ""));
    ASSERT_EQ(other.exitCode, 0) << other.err;
    EXPECT_TRUE(other.out.contains("Firmware for the Quilla 4 mini (109)")) << other.out;
    // The version column is as wide as the longest version listed: V2.0 is followed by two spaces
    // here, while V1.9 above gets three to line up with V1.10.
    EXPECT_TRUE(other.out.contains("  V2.0  no date     checksum published  (newest)\n"))
        << other.out;
}

TEST_F(CliReleases, JsonHasTheSameFacts)
{
    startServer();
    Workspace space;
    const auto run = space.run(call({"releases", "--product", "108", "--format", "json"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The raw bytes are checked, before any decoding could alter them.
    EXPECT_EQ(PlimTests::jsonProblem(run.rawOut), "");
    const auto document = juce::JSON::parse(run.out);
    EXPECT_EQ(document["product"].toString(), "Quilla 3 mini");
    EXPECT_EQ(static_cast<int>(document["productId"]), 108);
    EXPECT_EQ(document["server"].toString(), server->getBaseUrl());
    const auto* releases = document["releases"].getArray();
    ASSERT_NE(releases, nullptr);

    // An empty var in a row means the fact is not known. It equals what JUCE gives for a missing
    // key and for null alike, so the test does not tell those two apart.
    struct Row
    {
        const char* version;
        juce::var date, notes, sha256;
        bool newest;
    };
    // The order is that of the text form, and only the first row is the newest. The checksum of
    // 1.2 is listed as the catalogue gives it, although plim download refuses that image because
    // of it.
    const Row rows[] = {
        {"1.10", "2026-02-17", "Faster arpeggio.\nFixes the stuck octave key.", checksumOf(v110),
         true},
        {"1.9", "2025-11-03", "Steadier joystick.", checksumOf(v19), false},
        {"1.2", {}, {}, juce::String::repeatedString("0", 64), false},
        {"0.5", {}, {}, {}, false},
        {"0.1", {}, {}, checksumOf(imageBytes(100, 5)), false},
    };
    // Ends the test on a different count, since the loop goes by the number of releases and would
    // otherwise index past the end of rows.
    ASSERT_EQ(releases->size(), static_cast<int>(std::size(rows)));
    for (int i = 0; i < releases->size(); ++i)
    {
        const auto& row = rows[i];
        const auto& release = (*releases)[i];
        SCOPED_TRACE(row.version);
        EXPECT_EQ(release["name"].toString(), "Quilla 3 mini");
        EXPECT_EQ(release["version"].toString(), row.version);
        EXPECT_EQ(release["date"], row.date);
        EXPECT_EQ(release["notes"], row.notes);
        EXPECT_EQ(release["sha256"], row.sha256);
        EXPECT_EQ(static_cast<bool>(release["newest"]), row.newest);
    }
}

TEST_F(CliReleases, RefusesWhatItCannotList)
{
    struct Case
    {
        const char* what;
        Faults faults;
        juce::StringArray args;
        juce::String devices;
        juce::String error;
    };
    // "Quilla 9" and "Quilla 5" fail at different points: the first is no product of the line,
    // while the second is one for which the catalogue has no entry.
    const std::vector<Case> cases{
        {"no product connected",
         {},
         {"releases"},
         "Other synth",
         "No product of the maker's line is connected: name one with --product NAME"},
        {"two products connected",
         {},
         {"releases"},
         "Quilla 3 mini,Quilla 4 mini",
         "More than one product is connected (Quilla 3 mini, Quilla 4 mini): name one with "
         "--product NAME"},
        {"unknown product",
         {},
         {"releases", "--product", "Quilla 9"},
         "Quilla 3 mini",
         "\"Quilla 9\" is not a product of the maker's line"},
        {"no catalogue",
         Faults().status("firmware.xml", 404),
         {"releases"},
         "Quilla 3 mini",
         "The firmware server is currently unavailable."},
        {"nothing for the product",
         {},
         {"releases", "--product", "Quilla 5"},
         "Quilla 3 mini",
         "No firmware matches in the server, please try again manually!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a server with its own faults and an empty workspace, so nothing carries
        // over from the case before.
        startServer(c.faults);
        Workspace space;
        const auto run = space.run(call(c.args, c.devices));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith("plim releases: " + c.error)) << run.err;
        EXPECT_TRUE(run.out.isEmpty()) << run.out;
    }
}

using CliDownload = ReleasesFixture;

TEST_F(CliDownload, SavesTheCheckedImageAndThePrintedLineInstallsIt)
{
    startServer();
    struct Case
    {
        juce::StringArray extra;
        const char* label;
        const juce::MemoryBlock* image;
        const char* which;
    };
    // Without --firmware-version the newest is chosen. V1.9.0 has to find the catalogue's 1.9: the
    // letter V and a trailing zero part make no difference, and the output keeps the catalogue's
    // number.
    const Case cases[] = {
        {{}, "Quilla 3 mini V1.10", &v110, ", the newest version the server offers"},
        {{"--firmware-version", "1.9"}, "Quilla 3 mini V1.9", &v19, " (an older version)"},
        // The same version written otherwise.
        {{"--firmware-version", "V1.9.0"}, "Quilla 3 mini V1.9", &v19, " (an older version)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new folder per case is needed: each one saves under the same name, and without --force
        // a file that exists is refused.
        Workspace space;
        juce::StringArray args{"download", "--product", "Quilla 3 mini", "--output",
                               "quilla_3_mini_new.bin"};
        args.addArray(c.extra);
        const auto run = space.run(call(args));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        juce::MemoryBlock saved;
        ASSERT_TRUE(space.file("quilla_3_mini_new.bin").loadFileAsData(saved));
        EXPECT_TRUE(saved == *c.image);
        EXPECT_TRUE(space.log().empty()) << "nothing is sent to the product";

        // Built once and used twice, as part of the expected output and then as the script that is
        // run, so the line put to the test is the very one a user would copy.
        const auto line = "plim upgrade --port \"Quilla 3 mini\" --file \"quilla_3_mini_new.bin\" "
                          "--sha256 " +
                          checksumOf(*c.image);
        EXPECT_EQ(run.out, "Downloading " + juce::String(c.label) + c.which + "...\nSaved " +
                               c.label + " (" + juce::String(c.image->getSize()) +
                               " bytes) to quilla_3_mini_new.bin, checked against the published "
                               "SHA-256 checksum.\nTo install it on a computer without a "
                               "network, copy the file there and run:\n  " +
                               line +
                               "\n(--port: the product's port as plim ports shows it "
                               "there.)\n");

        // The line as printed, where there is no server: the image goes to the product.
        PlimTests::Call offline;
        // --yes is added because this run's stdin ends at once and nobody can answer a question.
        // The script runs in the same workspace, where the relative file name finds the image just
        // saved.
        offline.shellScript = line + " --yes";
        offline.env["PLIM_FIRMWARE_SERVER"] = "http://127.0.0.1:9/";
        const auto installed = space.run(offline);
        ASSERT_EQ(installed.exitCode, 0) << installed.err;
        EXPECT_TRUE(installed.out.contains("Your firmware has been upgraded! The firmware from "
                                           "quilla_3_mini_new.bin is now installed."))
            << installed.out;
    }
}

TEST_F(CliDownload, SavesNothingThatIsNotTheImageMeant)
{
    struct Case
    {
        const char* what;
        Faults faults;
        juce::StringArray extra;
        juce::String error;
        juce::String output = "quilla_3_mini.bin";
    };
    // The cut leaves 1000 of 1300 bytes, still above the 512 minimum, so it is the checksum that
    // has to catch it. The versions on offer are named in catalogue order, not sorted, and without
    // the Quilla 4 mini's 2.0. In the last case no version is asked for, so the newest, 1.10,
    // clashes with the 1.2 in the file name.
    const std::vector<Case> cases{
        {"checksum differs",
         {},
         {"--firmware-version", "1.2"},
         "This is not the published firmware image: its SHA-256 checksum differs from the one "
         "published for it (a download cut short, or a changed file). It was not saved."},
        {"cut short",
         Faults().cut("firmware/q3m-110.bin", 1000),
         {},
         "This is not the published firmware image"},
        {"unknown version",
         {},
         {"--firmware-version", "3.0"},
         "The firmware server offers no version 3.0 for the Quilla 3 mini (it offers 1.9, 1.10, "
         "1.2, 0.5, 0.1)"},
        {"no image there", {}, {"--firmware-version", "0.5"}, "Could not download firmware file"},
        {"too small for the product",
         {},
         {"--firmware-version", "0.1"},
         "The server's image is not one the product takes (an image has 512 to 63487 bytes). It "
         "was not saved."},
        {"no server",
         Faults().status("firmware.xml", 500),
         {},
         "The firmware server is currently "
         "unavailable."},
        {"a name for another version",
         {},
         {},
         "quilla_3_mini_v1.2.bin names version 1.2, but the image is version 1.10: name the "
         "file for the version it holds, or choose --firmware-version 1.2",
         "quilla_3_mini_v1.2.bin"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        startServer(c.faults);
        Workspace space;
        juce::StringArray args{"download", "--product", "108", "--output", c.output};
        args.addArray(c.extra);
        const auto run = space.run(call(args));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith("plim download: " + c.error)) << run.err;
        EXPECT_FALSE(space.file(c.output).exists());
        // Looks beyond the name asked for: an image left in the folder under another .bin name
        // would count as saved too.
        EXPECT_EQ(space.getFolder().findChildFiles(juce::File::findFiles, false, "*.bin").size(),
                  0);
    }

    // A name for the version the image holds is taken, written as the picker writes it.
    startServer();
    Workspace space;
    const auto named =
        space.run(call({"download", "--product", "108", "--output", "quilla_3_mini_V1.10.bin"}));
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_TRUE(space.file("quilla_3_mini_V1.10.bin").existsAsFile());
}

TEST_F(CliDownload, RefusesAFileItMayNotWriteBeforeAskingTheServer)
{
    startServer();
    Workspace space;
    // The text is a marker: reading "kept" back after the loop shows that the refused run did not
    // touch the file.
    space.file("quilla_3_mini_old.bin").replaceWithText("kept");
    struct Case
    {
        juce::StringArray args;
        juce::String error;
    };
    // The first name would do but is taken; the second is free, but plim upgrade would not accept
    // it.
    const Case cases[] = {
        {{"--output", "quilla_3_mini_old.bin"},
         "quilla_3_mini_old.bin exists (use --force to replace it)"},
        // plim upgrade --file would refuse the image under this name.
        {{"--output", "firmware.bin"},
         "firmware.bin: plim upgrade --file refuses an image of this name for the Quilla 3 mini "
         "(\"Not the matching firmware!\"): name the file as the maker names the product's "
         "images, such as quilla_3_mini.bin"},
    };
    for (const auto& c : cases)
    {
        juce::StringArray args{"download", "--product", "Quilla 3 mini"};
        args.addArray(c.args);
        const auto run = space.run(call(args));
        EXPECT_EQ(run.exitCode, 1);
        // The whole of stderr is compared here, so a refusal prints this message and nothing more.
        EXPECT_EQ(run.err, "plim download: " + c.error + "\n");
    }
    EXPECT_EQ(space.file("quilla_3_mini_old.bin").loadFileAsString(), "kept");
    EXPECT_FALSE(space.file("firmware.bin").exists());
    // No request for the catalogue shows that both refusals rested on the file name and what is on
    // disk. The check has to stand before the forced run, which does ask the server.
    EXPECT_EQ(server->requestCount("firmware.xml"), 0);

    // --force replaces it.
    const auto forced = space.run(call({"download", "--product", "Quilla 3 mini", "--output",
                                        "quilla_3_mini_old.bin", "--force"}));
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    juce::MemoryBlock saved;
    ASSERT_TRUE(space.file("quilla_3_mini_old.bin").loadFileAsData(saved));
    // No version was asked for, so the file now holds the newest image, 1.10, in place of the
    // text.
    EXPECT_TRUE(saved == v110);
}
