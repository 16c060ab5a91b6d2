// plim upgrade --server against a local firmware server: the chosen image goes
// to the product, and every way of not getting an image stops the tool before
// the product is touched.
#include "PlimProcess.h"

#include "firmware/UpgradeFrameDecoder.h"
#include "support/LocalFirmwareServer.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

using PlimTests::Workspace;
using Faults = LocalFirmwareServer::Faults;

namespace
{
// The server adds the checksum of each image an entry names; entries that name no image
// (a misspelt "fw", an empty one) or whose checksum or date cannot be read are never
// offered. The newest version, 1.10, is not the first listed.
const char* const catalogue = R"(<firmwares>
  <firmware pid="109" name="Quilla 4 mini" version="1.10" fw="firmware/q4m-110.bin"/>
  <firmware pid="108" name="Quilla 3 mini" version="0.9" FW="firmware/q3m-110.bin"/>
  <firmware pid="108" name="Quilla 3 mini" version="0.8" fw=" "/>
  <firmware pid="108" name="Quilla 3 mini" version="0.7" fw="firmware/q3m-110.bin" sha256="12ab"/>
  <firmware pid="108" name="Quilla 3 mini" version="1.9" fw="firmware/q3m-110.bin"
            date="2025-11-03" notes="Steadier joystick."/>
  <firmware pid="108" name="Quilla 3 mini" version="1.10" fw="firmware/q3m-120.bin"
            date="2026-02-17" notes="Faster arpeggio.&#10;Fixes the stuck octave key."/>
  <firmware pid="108" name="Quilla 3 mini" version="1.05" fw="firmware/missing.bin"/>
  <firmware pid="108" name="Quilla 3 mini" version="0.1" fw="firmware/tiny.bin"/>
  <firmware pid="108" name="Quilla 3 mini" version="1.07" fw="firmware/q3m-120.bin"
            sha256="0000000000000000000000000000000000000000000000000000000000000000"/>
  <firmware pid="108" name="Quilla 3 mini" version="9.0" fw="firmware/q3m-120.bin"
            date="2026-02-30"/>
</firmwares>)";

// Shared by the two cases where an image arrives but does not match its checksum: a wrong checksum
// in the catalogue, and a download cut short.
const juce::String notPublished =
    "This is not the published firmware image: its SHA-256 checksum differs from the one "
    "published for it (a download cut short, or a changed file). It was not installed.";

// The seed makes the images differ, so installing the wrong one is noticed. Values wrap at 256:
// with seed 7 the bytes start 3, 10, 17, and byte 37 is 262, stored as 6.
juce::MemoryBlock imageBytes(size_t size, int seed)
{
    juce::MemoryBlock block(size);
    for (size_t i = 0; i < size; ++i)
        static_cast<std::uint8_t*>(block.getData())[i] = static_cast<std::uint8_t>(i * seed + 3);
    return block;
}

/** The image data the product received in its write frames, the padding cut off. */
juce::MemoryBlock writtenImage(const Workspace& space, size_t size)
{
    // A frame can span several messages, so each one is fed to the decoder, in order. The command
    // and the block are read only once feed() reports a complete frame.
    juce::MemoryBlock written;
    korvo::UpgradeFrameDecoder decoder;
    for (const auto& bytes : space.sentTo("Korvo firmware upgrade"))
        if (decoder.feed(bytes.data(), static_cast<int>(bytes.size())) ==
                korvo::UpgradeFrameDecoder::Status::frame &&
            decoder.command() == korvo::Command::write)
            written.append(decoder.blockData(), korvo::blockSize);
    // Write frames carry whole blocks of 512 bytes: an image of 1200 bytes arrives as three, 1536
    // bytes, and is cut back to 1200. Taking the smaller size leaves a transfer that stopped early
    // short, so that it compares unequal instead of being stretched to the full length.
    written.setSize(juce::jmin(written.getSize(), size));
    return written;
}

struct ServerFixture : ::testing::Test
{
    // Each test gets its own fixture and so its own site, which lets a test overwrite the
    // catalogue without affecting the others.
    TestDirectory site;
    ServerFixture()
    {
        // The catalogue also names firmware/missing.bin, which is deliberately not written, so
        // version 1.05 is offered but cannot be downloaded. None of the image sizes is a multiple
        // of 512, so the last block of each is padded.
        site.write("firmware.xml", catalogue);
        site.write("firmware/q3m-110.bin", imageBytes(1100, 7));
        site.write("firmware/q3m-120.bin", imageBytes(1200, 11));
        site.write("firmware/q4m-110.bin", imageBytes(900, 13));
        site.write("firmware/tiny.bin", imageBytes(100, 5));
    }

    // The server has to be running already, as its address is passed on through the environment.
    // The extra options go at the end, after --yes.
    PlimTests::Call upgradeCall(const LocalFirmwareServer& server, juce::StringArray extra = {})
    {
        PlimTests::Call call;
        call.args = {"upgrade", "--port", "Quilla 3 mini", "--server", "--yes"};
        call.args.addArray(extra);
        call.env["PLIM_FIRMWARE_SERVER"] = server.getBaseUrl();
        return call;
    }
};
} // namespace

using CliUpgradeFromServer = ServerFixture;

TEST_F(CliUpgradeFromServer, InstallsTheNewestOrTheAskedVersion)
{
    LocalFirmwareServer server(site.get(), {}, false);
    ASSERT_TRUE(server.isRunning());

    struct Case
    {
        juce::StringArray extra;
        const char* label;
        // The text that must follow the label directly, telling a version chosen as the newest
        // from one that was asked for.
        const char* which;
        const char* file;
        size_t size;
    };
    // Versions are compared number by number, so 1.10 is newer than 1.9. The entry for 9.0 would
    // be newer still, but its date, 30 February, cannot be read and it is not offered.
    const std::vector<Case> cases{
        {{},
         "Quilla 3 mini V1.10",
         ", the newest version the server offers.",
         "firmware/q3m-120.bin",
         1200},
        {{"--firmware-version", "1.9"},
         "Quilla 3 mini V1.9",
         " as asked; the newest version the server offers is V1.10.",
         "firmware/q3m-110.bin",
         1100},
    };
    for (const auto& c : cases)
    {
        Workspace space;
        const auto run = space.run(upgradeCall(server, c.extra));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.out.contains("Installing " + juce::String(c.label) + c.which)) << run.out;
        EXPECT_TRUE(run.out.contains("Upgrading the Quilla 3 mini on \"Quilla 3 mini\" with " +
                                     juce::String(c.label) + " (" + juce::String(c.size) +
                                     " bytes)."))
            << run.out;
        // The version is cut out of the label after its last " V": "Quilla 3 mini V1.10" gives
        // "1.10".
        EXPECT_TRUE(
            run.out.contains("Your firmware has been upgraded! Version " +
                             juce::String(c.label).fromLastOccurrenceOf(" V", false, false) +
                             " is now installed.\n"))
            << run.out;
        // The product's bytes are compared with the file on the site, so the check covers the
        // download as well as the upload.
        juce::MemoryBlock served;
        ASSERT_TRUE(site.file(c.file).loadFileAsData(served));
        EXPECT_TRUE(writtenImage(space, c.size) == served) << c.label;
    }
}

TEST_F(CliUpgradeFromServer, NoImageNoUpgrade)
{
    struct Case
    {
        Faults faults;
        juce::StringArray extra;
        juce::String error;
    };
    // The first two cases fail at the catalogue, the rest at the choice of a version or at its
    // image. The list in the 9.9 message keeps the catalogue's order and leaves out 0.9, 0.8, 0.7
    // and 9.0, so asking for one of those gives the same error as a version that was never there.
    // Version 1.07 is listed because its checksum can be read; that it is wrong shows only after
    // the download. The cut leaves 1000 of the 1200 bytes of the newest image.
    const std::vector<Case> cases{
        {Faults().status("firmware.xml", 404), {}, "The firmware server is currently unavailable."},
        {Faults().notXml("firmware.xml"), {}, "Error connecting to server"},
        {{}, {"--firmware-version", "1.05"}, "Could not download firmware file"},
        {{},
         {"--firmware-version", "9.9"},
         "The firmware server offers no version 9.9 for the Quilla 3 mini (it offers 1.9, "
         "1.10, 1.05, 0.1, 1.07)"},
        {{}, {"--firmware-version", "0.9"}, "The firmware server offers no version 0.9"},
        {{}, {"--firmware-version", "0.8"}, "The firmware server offers no version 0.8"},
        {{}, {"--firmware-version", "0.7"}, "The firmware server offers no version 0.7"},
        {{}, {"--firmware-version", "9.0"}, "The firmware server offers no version 9.0"},
        {{}, {"--firmware-version", "0.1"}, "Firmware Error!"},
        // The image is not the one published: another file, or one cut short by a server
        // that closes early without saying how long the answer is.
        {{}, {"--firmware-version", "1.07"}, notPublished},
        {Faults().cut("firmware/q3m-120.bin", 1000), {}, notPublished},
    };
    for (const auto& c : cases)
    {
        // The faults are given to the server when it is made, so each case needs a server of its
        // own.
        LocalFirmwareServer server(site.get(), c.faults, false);
        ASSERT_TRUE(server.isRunning());
        Workspace space;
        const auto run = space.run(upgradeCall(server, c.extra));
        EXPECT_EQ(run.exitCode, 1) << c.error;
        // Only the start is compared, because some cases give just the beginning of a longer
        // message. The next check makes sure that the text ends its line.
        EXPECT_TRUE(run.err.startsWith("plim upgrade: " + c.error)) << run.err;
        EXPECT_TRUE(run.err.endsWith("\n")) << run.err;
        EXPECT_TRUE(space.log().empty()) << "the product was not touched: " << c.error;
        EXPECT_EQ(server.requestCount("/"), 0) << "nothing asked of the bare base address";
    }

    // A server address the program refuses is named, with the rule it breaks.
    {
        Workspace space;
        PlimTests::Call call;
        // Written out by hand because upgradeCall() would fill in the address of a running server,
        // and this address must be refused without one.
        call.args = {"upgrade", "--port", "Quilla 3 mini", "--server", "--yes"};
        call.env["PLIM_FIRMWARE_SERVER"] = "http://firmware.korvo-audio.example";
        const auto run = space.run(call);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "plim upgrade: PLIM_FIRMWARE_SERVER must be an https address, or http "
                           "on this machine (localhost, 127.x.x.x or [::1]); it is "
                           "\"http://firmware.korvo-audio.example\"\n");
        EXPECT_TRUE(space.log().empty());
    }

    // A product the server has nothing for.
    site.write("firmware.xml", "<firmwares><firmware pid=\"109\" name=\"x\" version=\"1\" "
                               "fw=\"firmware/q4m-110.bin\"/></firmwares>");
    // The catalogue was replaced only after the loop, whose cases need the full one. It now holds
    // a single usable entry, for product 109, while the call is for a Quilla 3 mini, 108.
    LocalFirmwareServer server(site.get(), {}, false);
    Workspace space;
    const auto run = space.run(upgradeCall(server));
    EXPECT_EQ(run.exitCode, 1);
    // With no entry at all for the product the message differs from the one for a version that is
    // not offered.
    EXPECT_EQ(run.err,
              "plim upgrade: No firmware matches in the server, please try again manually!\n");
    EXPECT_TRUE(space.log().empty());
}

TEST_F(CliUpgradeFromServer, RescueInstallsTheNamedProductsImage)
{
    // The product in upgrade mode is named a Quilla 4 mini: its entry of the catalogue is
    // installed, none of the Quilla 3 mini's.
    LocalFirmwareServer server(site.get(), {}, false);
    ASSERT_TRUE(server.isRunning());
    Workspace space;
    PlimTests::Call call;
    // The product is given by its id because the port of a product in upgrade mode carries the
    // upgrade name and not the product's own.
    call.args = {"upgrade", "--rescue", "--product", "109", "--server", "--yes"};
    call.devices = "Korvo firmware upgrade@Quilla 4 mini";
    call.env["PLIM_FIRMWARE_SERVER"] = server.getBaseUrl();
    const auto run = space.run(call);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.contains("Asking the firmware server about the Quilla 4 mini...")) << run.out;
    EXPECT_TRUE(run.out.contains("Rescuing the Quilla 4 mini in firmware upgrade mode on "
                                 "\"Korvo firmware upgrade\" with Quilla 4 mini V1.10 (900 bytes)."))
        << run.out;
    juce::MemoryBlock served;
    ASSERT_TRUE(site.file("firmware/q4m-110.bin").loadFileAsData(served));
    // Both products have a version 1.10, so the version alone would not show a mix-up. The bytes
    // do: this image has 900 of them and its own seed.
    EXPECT_TRUE(writtenImage(space, 900) == served);
}
