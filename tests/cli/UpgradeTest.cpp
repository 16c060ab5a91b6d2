// plim upgrade against the emulated products: the whole upgrade as the product
// receives it, the confirmation, the refusals before anything is sent, a
// product that stops answering, and the progress display.
#include "UpgradeCalls.h"

#include "firmware/UploadFixture.h"

#include "catalogue/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>

using PlimTests::Workspace;
using namespace UpgradeCalls;

// Checks one upgrade from both ends: what the tool prints, and what the emulated product received
// on its normal port and on its upgrade port. The messages are compared first, then the bytes, so
// a wrong text and a wrong upload fail at different expectations.
TEST(CliUpgrade, UploadsTheImageAsTheProductExpectsIt)
{
    struct Case
    {
        // The ports the run emulates, separated by commas. An entry such as "Other synth" is there
        // to show that a device that is no product neither stops the upgrade nor counts as a
        // second product.
        const char* devices;
        const char* port;
        // The name the tool prints, which need not be the port's: the port "Tarn Pro X" is
        // announced as the product "TarnPro X".
        const char* product;
        const char* image;
        size_t size;
        const char* request; // what the product's normal port receives after the marker
        // Goes with the product, not with the size of the image: the Quilla 3 mini expects 0x70
        // for 1500 bytes and for 512, the TarnPro X expects 0x71.
        int eraseParameter;
    };
    // Of these sizes, 1500 leaves its last block partly filled and so needs padding. 1024 and 512
    // are whole blocks, where a slip in the rounding would show as one block too many.
    const std::vector<Case> cases{
        {"Quilla 3 mini,Other synth", "Quilla 3 mini", "Quilla 3 mini", "quilla_3_mini_v2.bin",
         1500, "F0 1D 03 00 6C 00 7F 7F F7", 0x70},
        {"Other synth,Tarn Pro X", "Tarn Pro X", "TarnPro X", "tarn_pro_x_1.2.bin", 1024,
         "F0 1D 03 00 5E 00 7F 7F F7", 0x71},
        {"Z-Deck", "Z-Deck", "Z-Deck", "Z_DECK_V3.BIN", 512, "F0 1D 03 00 55 55 7F F7", 0x70},
        // One device that shows two ports naming the product is one product.
        {"Quilla 3 mini,Quilla 3 mini MIDI 2", "Quilla 3 mini", "Quilla 3 mini",
         "quilla_3_mini_v2.bin", 512, "F0 1D 03 00 6C 00 7F 7F F7", 0x70},
    };
    for (const auto& c : cases)
    {
        // A workspace for each case keeps the message log and the image file of one case out of
        // the next; the checks below count messages from the start of the log.
        Workspace space;
        writeImage(space, c.image, c.size);
        const auto run =
            space.run({"upgrade", "--port", c.port, "--file", c.image, "--yes"}, c.devices);
        ASSERT_EQ(run.exitCode, 0) << c.port << ": " << run.err;
        EXPECT_TRUE(run.err.isEmpty()) << run.err;

        // The phases in order, each announced once, then the result.
        juce::StringArray phases;
        // Progress lines are left out because their number follows the number of blocks. What
        // remains is joined and compared as one string, so a phase that is missing, repeated or
        // out of order fails.
        for (const auto& line : PlimTests::lines(run.out))
            if (!line.startsWith("progress "))
                phases.add(line);
        EXPECT_EQ(phases.joinIntoString("|"),
                  "Upgrading the " + juce::String(c.product) + " on \"" + c.port + "\" with " +
                      c.image + " (" + juce::String(c.size) +
                      " bytes).|Switching to firmware upgrade mode...|Connecting...|Erasing...|"
                      "Installing...|Resetting...|Your firmware has been upgraded! The firmware "
                      "from " +
                      c.image + " is now installed.");

        const auto normal = space.sentTo(c.port);
        // Must stop the test on failure, because the next two lines index both messages. A third
        // message would also fail it: nothing but the marker and the request may reach the normal
        // port.
        ASSERT_EQ(normal.size(), 2u) << "marker and request, nothing else";
        EXPECT_EQ(PlimTests::hex(normal[0]), "8F 7F 7F");
        EXPECT_EQ(PlimTests::hex(normal[1]), c.request);

        const auto frames = framesReceived(space);
        // Rounds up to whole blocks. 1500 bytes give 2011 / 512 = 3 blocks, while 1024 give 1535 /
        // 512 = 2, so an exact multiple gets no extra block.
        const size_t blocks = (c.size + 511) / 512;
        // The 3 stands for connect, erase and one reset, so the 1500-byte image needs at least 6
        // frames. It is a lower bound because a second reset may follow, and it guards the
        // indexing below.
        ASSERT_GE(frames.size(), blocks + 3);
        EXPECT_EQ(frames[0].command, korvo::Command::connect);
        EXPECT_EQ(frames[1].command, korvo::Command::erase);
        EXPECT_EQ(frames[1].parameter, c.eraseParameter);
        auto expected = imageOf(c.size);
        // The product must receive whole blocks, the last one filled up with 0xFF. For 1500 bytes
        // the expected data grows to 3 * 512 = 1536 bytes, 36 of them padding.
        expected.resize(blocks * 512, 0xFF);
        Bytes written;
        for (size_t b = 0; b < blocks; ++b)
        {
            // Writes follow connect and erase, so block b is frame 2 + b. The parameter must be
            // the block number counted from zero, which proves the order as well as the content
            // once the pieces are put together.
            const auto& frame = frames[2 + b];
            ASSERT_EQ(frame.command, korvo::Command::write) << b;
            EXPECT_EQ(frame.parameter, static_cast<int>(b));
            written.insert(written.end(), frame.data.begin(), frame.data.end());
        }
        EXPECT_EQ(written, expected);
        // The upload's reset, and the closing reset when the port was still there for it.
        for (size_t f = blocks + 2; f < frames.size(); ++f)
            EXPECT_EQ(frames[f].command, korvo::Command::reset) << f;
    }
}

// Runs the same call twice and changes only the terminal flag, so a difference in the output comes
// from that flag alone. Elsewhere means a pipe or file, where redrawing a line with carriage
// returns would leave a mess.
TEST(CliUpgrade, ShowsABarOnATerminalAndPlainLinesElsewhere)
{
    Workspace space;
    writeImage(space, "quilla_4_mini.bin", 2048);
    PlimTests::Call call;
    call.args = {"upgrade", "--port", "Quilla 4 mini", "--file", "quilla_4_mini.bin", "--yes"};
    call.devices = "Quilla 4 mini";

    const auto plain = space.run(call);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_FALSE(plain.out.containsChar('\r'));
    juce::StringArray progress;
    for (const auto& line : PlimTests::lines(plain.out))
        if (line.startsWith("progress "))
            progress.add(line);
    // 2048 bytes are 4 blocks. The figures agree with 99 * b / 4 rounded down: 0, 24.75, 49.5,
    // 74.25 and 99 become 0, 24, 49, 74 and 99. The upload stops at 99% because the reset is still
    // to come.
    EXPECT_EQ(progress.joinIntoString(","), "progress 0%,progress 24%,progress 49%,progress 74%,"
                                            "progress 99%");

    call.terminal = true;
    const auto live = space.run(call);
    ASSERT_EQ(live.exitCode, 0) << live.err;
    EXPECT_FALSE(live.out.contains("progress "));
    // On a terminal the bar starts with a carriage return, so each drawing covers the one before
    // it. The percentage is padded to a fixed width to keep the text after it in place.
    EXPECT_TRUE(live.out.contains("\r[------------------------------]   0%  Connecting..."));
    // The bar keeps one empty cell at 99%, so it does not look finished while the product is still
    // resetting.
    EXPECT_TRUE(live.out.contains("\r[#############################-]  99%  Resetting..."));
    // The bar line has no line end of its own while it is redrawn. Without the break checked here,
    // the result would be written on the same line, after the bar.
    EXPECT_TRUE(live.out.contains("Resetting...    \r\nYour firmware has been upgraded!"))
        << "the result starts on a line of its own";
}

TEST(CliUpgrade, NamesFromOutsideCannotBreakItsLines)
{
    // A port name with a line break and an escape sequence: the upgrade runs, and the name is
    // shown with its control characters escaped.
    Workspace space;
    const juce::String image = "quilla_4_mini.bin";
    writeImage(space, image, 512);
    PlimTests::Call call;
    // The hexadecimal escape ends at the bracket, which is no hexadecimal digit, so the string
    // holds one ESC character followed by the plain text "[2J". The name still begins with "Quilla
    // 4 mini", by which the product is recognised.
    const juce::String port = "Quilla 4 mini \n\x1b[2J";
    call.args = {"upgrade", "--port", port, "--file", image, "--yes"};
    call.devices = port;

    const auto run = space.run(call);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Looks for the raw ESC in the whole output, not just in the first line, so another message
    // that prints the port name unescaped fails too.
    EXPECT_FALSE(run.out.containsChar('\x1b')) << run.out;
    EXPECT_TRUE(run.out.contains("Upgrading the Quilla 4 mini on \"Quilla 4 mini "
                                 "\\u000a\\u001b[2J\" with quilla_4_mini.bin"))
        << run.out;
}

// Runs without --yes, so the answer on standard input decides. No devices are set here: the
// accepted answers can only succeed because the default devices of a Call include a Quilla 3 mini.
TEST(CliUpgrade, AsksBeforeTouchingTheProduct)
{
    struct Case
    {
        const char* input;
        int exitCode;
    };
    // Consent has to be given: an empty line counts as no, and so does the last case, where the
    // input ends without a line. "Y" shows that the short form and a capital letter are accepted.
    const std::vector<Case> cases{{"yes\n", 0}, {"Y\n", 0}, {"no\n", 1}, {"\n", 1}, {"", 1}};
    for (const auto& c : cases)
    {
        Workspace space;
        writeImage(space, "quilla_3_mini.bin", 512);
        PlimTests::Call call;
        call.args = {"upgrade", "--port", "Quilla 3 mini", "--file", "quilla_3_mini.bin"};
        call.input = c.input;
        const auto run = space.run(call);
        EXPECT_EQ(run.exitCode, c.exitCode) << juce::String(c.input).quoted();
        // Checked for the refused answers too, so the warnings must be printed before the answer
        // is read and not only once the upgrade goes ahead.
        for (auto point : {"Firmware Upgrader about to start", "* IMPORTANT WARNING! *",
                           "FAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!",
                           "- Connect ONLY the device you want to update",
                           "- Make sure the power supply is connected (if any)",
                           "- Connect device directly to computer (no hub)",
                           "- Do not touch device during firmware update"})
            EXPECT_TRUE(run.out.contains(point)) << point;
        if (c.exitCode == 0)
        {
            EXPECT_TRUE(run.out.contains("Your firmware has been upgraded!"));
        }
        else
        {
            // Compared exactly, so a cancelled upgrade prints this one line on the error output
            // and nothing else there.
            EXPECT_EQ(run.err, "plim upgrade: Firmware upgrade cancelled.\n");
            EXPECT_TRUE(space.log().empty()) << "nothing was sent";
        }
    }
}

// Each case breaks one condition and expects three things: exit code 1, exactly the given message,
// and an empty log. The empty log matters most, since a product that has received the request
// leaves its normal mode.
TEST(CliUpgrade, RefusesBeforeSendingAnything)
{
    // Expected only where the upgrade ports are the sole ports present. In the case where a Quilla
    // 3 mini is connected beside them, the message ends without this hint.
    const juce::String rescueHint = "If an upgrade was cut off, finish it with: plim upgrade "
                                    "--rescue --product NAME (--file IMAGE.bin | --server)";
    struct Case
    {
        const char* devices;
        const char* port;
        // Null means that no image is written, so the run names a file that does not exist.
        const char* image;
        size_t size;
        juce::String error;
    };
    // Sizes are tried on both sides of the limits: 511 is one byte short of a block, which is
    // accepted elsewhere at 512, and 63488 is exactly 124 blocks, so it is refused for its length
    // and not for an uneven end. In the counting cases, "Quilla 4 mini MIDI 2" and "Quilla 4 mini"
    // are two ports of one product, giving 2 found, while "Quilla 4 mini" twice is two products,
    // giving 3.
    const std::vector<Case> cases{
        {"Quilla 3 mini", "Quilla 4 mini", "quilla_4_mini.bin", 1024,
         "Quilla 4 mini: device does not exist"},
        {"Quilla 3 mini,Other synth", "Other synth", "quilla_3_mini.bin", 1024,
         "This device is not able to be upgraded by this software."},
        {"Korvo firmware upgrade", "Korvo firmware upgrade", "x.bin", 1024,
         "It looks like your device is already in firmware upgrade mode. \nPlease turn off and "
         "turn on the device and try again.\n" +
             rescueHint},
        {"Korvo firmware upgrade", "Quilla 4 mini", "quilla_4_mini.bin", 1024,
         "Quilla 4 mini: device does not exist\n" + rescueHint},
        {"Quilla 3 mini,Korvo firmware upgrade", "Quilla 3 mini", "quilla_3_mini.bin", 1024,
         "It looks like your device is already in firmware upgrade mode. \nPlease turn off and "
         "turn on the device and try again."},
        {"Quilla 3 mini,Other synth,Quilla 4 mini", "Quilla 3 mini", "quilla_3_mini.bin", 1024,
         "More than one product is connected (2 found: \"Quilla 3 mini\", \"Quilla 4 mini\"): "
         "connect only the device you want to update"},
        // Two products of the same name: ports are counted, not names.
        {"Quilla 3 mini,Quilla 3 mini", "Quilla 3 mini", "quilla_3_mini.bin", 1024,
         "2 devices show the port \"Quilla 3 mini\": connect only the device you want to update."},
        {"Quilla 3 mini,Quilla 4 mini MIDI 2,Quilla 4 mini", "Quilla 3 mini", "quilla_3_mini.bin",
         1024,
         "More than one product is connected (2 found: \"Quilla 3 mini\", \"Quilla 4 mini MIDI "
         "2\"): connect only the device you want to update"},
        {"Quilla 3 mini,Quilla 4 mini,Quilla 4 mini", "Quilla 3 mini", "quilla_3_mini.bin", 1024,
         "More than one product is connected (3 found: \"Quilla 3 mini\", \"Quilla 4 mini\", "
         "\"Quilla 4 mini\"): connect only the device you want to update"},
        {"Quilla 3 mini", "Quilla 3 mini", "quilla_3s_v2.bin", 1024, "Not the matching firmware!"},
        {"Quilla 3 mini", "Quilla 3 mini", "firmware.bin", 1024, "Not the matching firmware!"},
        {"Quilla 3 mini", "Quilla 3 mini", "quilla_3_mini.bin", 511, "Firmware Error!"},
        {"Quilla 3 mini", "Quilla 3 mini", "quilla_3_mini.bin", 63488, "Firmware Error!"},
        {"Quilla 3 mini", "Quilla 3 mini", "quilla_3_mini.bin", 0, "Firmware Error!"},
        {"Quilla 3 mini", "Quilla 3 mini", nullptr, 0, "quilla_3_mini_v9.bin: file does not exist"},
        {"Quilla 3 mini|busy=out", "Quilla 3 mini", "quilla_3_mini.bin", 1024,
         "Quilla 3 mini: could not open device. Another program, such as a music program, may "
         "be using it: close it and try again."},
    };
    for (const auto& c : cases)
    {
        Workspace space;
        // This name fits the Quilla 3 mini on purpose: the run then fails because the file is
        // missing, not because the name does not match.
        juce::String image = "quilla_3_mini_v9.bin";
        if (c.image != nullptr)
        {
            image = c.image;
            writeImage(space, image, c.size);
        }
        const auto run =
            space.run({"upgrade", "--port", c.port, "--file", image, "--yes"}, c.devices);
        EXPECT_EQ(run.exitCode, 1) << c.error;
        EXPECT_EQ(run.err, "plim upgrade: " + c.error + "\n");
        EXPECT_TRUE(space.log().empty()) << c.error;
    }

    // A named pipe of the right name, which nothing writes to, is refused unopened.
    Workspace space;
    // Opening a pipe for reading waits until something opens it for writing. A tool that opened it
    // before looking at its type would hang here. The mode 0600 lets the owner read it, so missing
    // permission cannot be the reason for the refusal.
    ASSERT_EQ(::mkfifo(space.file("quilla_3_mini.bin").getFullPathName().toRawUTF8(), 0600), 0);
    const auto run =
        space.run({"upgrade", "--port", "Quilla 3 mini", "--file", "quilla_3_mini.bin", "--yes"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "plim upgrade: Firmware Error!\n");
    EXPECT_TRUE(space.log().empty());
}

// Separates three outcomes: a matching checksum installs, a well-formed one that differs is
// refused with exit code 1, and a malformed one is a usage error with exit code 2. Neither kind of
// failure may reach the product.
TEST(CliUpgrade, FileMustHaveTheChecksumGiven)
{
    // The checksum is taken from imageOf(1024), so it fits only as long as writeImage below writes
    // the same bytes for the same size. Change both sizes together.
    const auto image = imageOf(1024);
    const auto checksum = korvo::Sha256::hexOf(image.data(), image.size());
    struct Case
    {
        juce::StringArray options;
        int exitCode;
        juce::String error;
    };
    // The two malformed values fail for different reasons: the first has 63 digits, the second has
    // 64 characters but starts with "g". A check of the length alone would let the second through.
    const std::vector<Case> cases{
        {{"--sha256", checksum}, 0, {}},
        {{"--sha256", checksum.toUpperCase()}, 0, {}},
        {{"--sha256", juce::String::repeatedString("0", 64)},
         1,
         "plim upgrade: This is not the published firmware image: its SHA-256 checksum differs "
         "from the one published for it (a download cut short, or a changed file). It was not "
         "installed.\n"},
        {{"--sha256", checksum.dropLastCharacters(1)},
         2,
         "plim upgrade: --sha256 must be 64 hexadecimal digits (not '" +
             checksum.dropLastCharacters(1) + "')\n"},
        {{"--sha256", "g" + checksum.substring(1)}, 2, "plim upgrade: --sha256 must be 64"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options.joinIntoString(" "));
        Workspace space;
        writeImage(space, "quilla_3_mini.bin", 1024);
        juce::StringArray args{"upgrade",           "--port", "Quilla 3 mini", "--file",
                               "quilla_3_mini.bin", "--yes"};
        args.addArray(c.options);
        const auto run = space.run(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode == 0)
        {
            EXPECT_TRUE(run.out.contains("Your firmware has been upgraded!")) << run.err;
            continue;
        }
        // Compares only the beginning, because the last case gives just the start of its message.
        // The other failing cases carry theirs to the final line break.
        EXPECT_TRUE(run.err.startsWith(c.error)) << run.err;
        EXPECT_TRUE(space.log().empty()) << "the product was not touched";
    }
}

// Runs through runHere, which takes the session's settings, so that the test can put its own clock
// behind the pauses. Each case then checks the message, the frames that reached the product and
// the time the session believes it waited.
TEST(CliUpgrade, FaultsOfTheProductAreReportedWithHowToFinish)
{
    struct Case
    {
        const char* what;
        const char* devices;
        const char* faults; // PLIM_VIRTUAL_FAULTS, if any
        size_t size;
        int exitCode;
        // Not compared when the exit code is 0, so the power-cycle case can leave it empty; that
        // case is judged by how its output ends.
        juce::String err; // exactly, when the upgrade fails
        juce::StringArray shown;
        juce::StringArray notShown;
        const char* lastWords; // how the output ends, if that matters
        size_t sentToNormalPort;
        std::vector<korvo::Command> frames; // what the upgrade port received (first)
        // False where the number of frames is not fixed. After the power-cycle case's four frames
        // a closing reset may follow, so only the first four are compared there.
        bool onlyThoseFrames;
        int waitedMs; // the session's pauses, on the test's clock
    };
    using korvo::Command;
    // The waits show how far a session got. Where the upgrade port turns up, they come to 1900 ms,
    // even if the port cannot be opened. Where it never turns up, the session uses its whole wait
    // and ends at 6400 ms.
    const std::vector<Case> cases{
        // The product stays in upgrade mode after a failure: the closing reset reaches it.
        {"stops answering",
         "Quilla 3 mini",
         "silent=connect",
         1024,
         1,
         "plim upgrade: Firmware Upgrade Error: Could not connect to hardware. To finish the "
         "upgrade, run plim upgrade again; if the Quilla 3 mini then shows only its \"Korvo "
         "firmware upgrade\" ports, run: plim upgrade --rescue --product \"Quilla 3 mini\" "
         "--file \"quilla_3_mini.bin\"\n",
         {"Connecting..."},
         {"Erasing..."},
         nullptr,
         2,
         {Command::connect, Command::reset},
         true,
         1900},
        {"upgrade port held by another program",
         "Quilla 3 mini|busy=upgrade",
         nullptr,
         1024,
         1,
         "plim upgrade: Could not open the selected MIDI input device: Korvo firmware upgrade. "
         "Another program, such as a music program, may be using it: close it and try again. The "
         "product stays in firmware upgrade mode: finish the upgrade with: plim upgrade --rescue "
         "--product \"Quilla 3 mini\" --file \"quilla_3_mini.bin\"\n",
         {},
         {},
         nullptr,
         2,
         {},
         true,
         1900},
        {"asks to be power-cycled",
         "Quilla 3 mini",
         "powercycle=reset",
         512,
         0,
         {},
         {},
         {},
         "Your firmware has been upgraded! Power off your unit and wait for 5 seconds, then turn "
         "back on for changes to take effect\nThe firmware from quilla_3_mini.bin is now "
         "installed.\n",
         2,
         {Command::connect, Command::erase, Command::write, Command::reset},
         false,
         1900},
        {"never shows its upgrade port",
         "Quilla 3 mini",
         "silent=request",
         512,
         1,
         "plim upgrade: The product did not show its \"Korvo firmware upgrade\" ports: it is not "
         "in firmware upgrade mode. If it shows them later, finish the upgrade with: plim upgrade "
         "--rescue --product \"Quilla 3 mini\" --file \"quilla_3_mini.bin\"\n",
         {},
         {"Connecting..."},
         nullptr,
         2,
         {},
         true,
         6400},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Workspace space;
        writeImage(space, "quilla_3_mini.bin", c.size);
        // The arguments come from the shared helper; the image above has to carry the file name
        // they use, quilla_3_mini.bin, which the expected messages repeat.
        auto call = upgradeCall();
        call.devices = c.devices;
        if (c.faults != nullptr)
            call.env["PLIM_VIRTUAL_FAULTS"] = c.faults;
        // The pauses of the wait for the upgrade port take no time: they advance a clock of
        // the test's own, and the product's silences are short slices.
        UploadTests::TestClock clock;
        const auto settings = clock.settingsWithItsPauses();
        const auto run = space.runHere(call, settings);

        EXPECT_EQ(clock.nowMs, c.waitedMs);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode != 0)
        {
            EXPECT_EQ(run.err, c.err);
        }
        for (const auto& text : c.shown)
            EXPECT_TRUE(run.out.contains(text)) << text;
        for (const auto& text : c.notShown)
            EXPECT_FALSE(run.out.contains(text)) << text;
        if (c.lastWords != nullptr)
        {
            EXPECT_TRUE(run.out.endsWith(c.lastWords)) << run.out;
        }

        EXPECT_EQ(space.sentTo("Quilla 3 mini").size(), c.sentToNormalPort)
            << "the marker and the upgrade-mode request, and nothing more";
        // With no frames expected, the port's messages themselves must be absent too, so that
        // bytes which do not form a frame are noticed as well.
        if (c.frames.empty() && c.onlyThoseFrames)
        {
            EXPECT_TRUE(space.sentTo(upgradePort).empty());
        }
        const auto frames = framesReceived(space);
        if (c.onlyThoseFrames)
        {
            ASSERT_EQ(frames.size(), c.frames.size());
        }
        // Needed for the cases that allow more frames: it stops the test before the loop reads
        // past the end of a shorter list.
        ASSERT_GE(frames.size(), c.frames.size());
        for (size_t f = 0; f < c.frames.size(); ++f)
            EXPECT_EQ(frames[f].command, c.frames[f]) << f;
    }
}

// For the first product, an upgrade is really cut off and the rescue command it prints is then
// run. The second starts with a product already in upgrade mode. Both must end with the whole
// image written from block 0, not continued from where the upload broke off.
TEST(CliUpgradeRescue, FinishesAnUploadThatWasCutOff)
{
    struct Case
    {
        const char* cutOn;   // the product whose upgrade is cut at block 2 first, if any
        const char* devices; // then: the product found in upgrade mode
        juce::StringArray options;
        const char* product;
        const char* image;
        size_t size;
        int eraseParameter;
    };
    // The part after "@" tells the emulation which product stands behind the upgrade port, since
    // the port's own name does not. "--product" takes a name in any mix of capitals or a number:
    // 94 selects the TarnPro X.
    const std::vector<Case> cases{
        {"Quilla 4 mini",
         "Korvo firmware upgrade@Quilla 4 mini",
         {"--product", "quilla 4 MINI"},
         "Quilla 4 mini",
         "quilla_4_mini_v2.bin",
         2048,
         0x70},
        {nullptr,
         "Other synth,Korvo firmware upgrade@94",
         {"--product", "94", "--port", "Korvo firmware upgrade"},
         "TarnPro X",
         "tarn_pro_x_1.2.bin",
         1024,
         0x71},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.product);
        Workspace space;
        writeImage(space, c.image, c.size);
        juce::String printedRescue;
        if (c.cutOn != nullptr)
        {
            PlimTests::Call cut;
            cut.args = {"upgrade", "--port", c.cutOn, "--file", c.image, "--yes"};
            cut.devices = c.cutOn;
            // Blocks count from zero, so the product goes away at the third write. The image of
            // 2048 bytes has 4 blocks, which leaves the upload unfinished.
            cut.env["PLIM_VIRTUAL_FAULTS"] = "vanish=2";
            const auto run = space.run(cut);
            ASSERT_EQ(run.exitCode, 1) << run.out;
            int writes = 0;
            for (const auto& frame : framesReceived(space))
                writes += frame.command == korvo::Command::write ? 1 : 0;
            ASSERT_EQ(writes, 3) << "two blocks taken, the third cut";
            // The failure names the command that finishes the upgrade: run as printed, it does.
            EXPECT_TRUE(run.err.contains("run: plim upgrade --rescue --product \"" +
                                         juce::String(c.cutOn) + "\" --file \"" + c.image + "\"\n"))
                << run.err;
            // Takes the text after the last "run: " and drops the line break, which leaves the
            // command just as a user would copy it.
            printedRescue = run.err.fromLastOccurrenceOf("run: ", false, false).trim();
            // Without this, the checks below would find the first run's frames at the front of the
            // log, and its messages to the normal port would fail the test that only the upgrade
            // port was used.
            space.clearLog();
        }

        juce::StringArray args{"upgrade", "--rescue", "--file", c.image, "--yes"};
        args.addArray(c.options);
        PlimTests::Call rescue;
        rescue.args = args;
        rescue.devices = c.devices;
        if (printedRescue.isNotEmpty())
            rescue.shellScript = printedRescue + " --yes";
        const auto run = space.run(rescue);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        juce::StringArray phases;
        for (const auto& line : PlimTests::lines(run.out))
            if (!line.startsWith("progress "))
                phases.add(line);
        EXPECT_EQ(phases.joinIntoString("|"),
                  "Rescuing the " + juce::String(c.product) +
                      " in firmware upgrade mode on \"Korvo firmware upgrade\" with " + c.image +
                      " (" + juce::String(c.size) +
                      " bytes).|Connecting...|Erasing...|Installing...|Resetting...|"
                      "Your firmware has been upgraded! The firmware from " +
                      c.image + " is now installed.");

        // No upgrade-mode request: only the upgrade port was spoken to.
        for (const auto& message : space.log())
            EXPECT_EQ(message.port, upgradePort) << message.direction;

        const auto frames = framesReceived(space);
        const size_t blocks = (c.size + 511) / 512;
        ASSERT_GE(frames.size(), blocks + 3);
        EXPECT_EQ(frames[0].command, korvo::Command::connect);
        EXPECT_EQ(frames[1].command, korvo::Command::erase);
        EXPECT_EQ(frames[1].parameter, c.eraseParameter);
        Bytes written;
        for (size_t b = 0; b < blocks; ++b)
        {
            ASSERT_EQ(frames[2 + b].command, korvo::Command::write);
            EXPECT_EQ(frames[2 + b].parameter, static_cast<int>(b));
            written.insert(written.end(), frames[2 + b].data.begin(), frames[2 + b].data.end());
        }
        auto expected = imageOf(c.size);
        expected.resize(blocks * 512, 0xFF);
        EXPECT_EQ(written, expected);
        // The frame straight after the last block: for 2048 bytes that is frame 2 + 4 = 6. The
        // bound of blocks + 3 = 7 frames above makes this index valid.
        EXPECT_EQ(frames[2 + blocks].command, korvo::Command::reset);

        // The product took every block: one write acknowledgement each.
        size_t acknowledged = 0;
        // Sent frames show only what the tool tried. The product's answers show that it accepted
        // the blocks, 4 of them for 2048 bytes. The count must match exactly, so a block
        // acknowledged twice fails too.
        for (const auto& message : space.log())
            if (message.direction == "in" && PlimTests::hex(message.bytes) == "9F 01 00")
                ++acknowledged;
        EXPECT_EQ(acknowledged, blocks);
    }
}

// Each refusal has to come before the first message, which here would go to a product whose
// firmware may be incomplete. The log must therefore stay empty in each case.
TEST(CliUpgradeRescue, RefusesBeforeSendingAnything)
{
    struct Case
    {
        const char* devices;
        juce::StringArray options;
        const char* image;
        juce::String error;
    };
    // The image is held against the product named in the options. In the second case it would suit
    // the device connected, yet it is refused because --product names the TarnPro X.
    const std::vector<Case> cases{
        {"Korvo firmware upgrade@Quilla 4 mini",
         {"--product", "Quilla 4 mini"},
         "tarn_pro_x_1.2.bin",
         "Not the matching firmware!"},
        {"Korvo firmware upgrade@Quilla 4 mini",
         {"--product", "TarnPro X"},
         "quilla_4_mini_v2.bin",
         "Not the matching firmware!"},
        {"Quilla 4 mini",
         {"--product", "Quilla 4 mini"},
         "quilla_4_mini_v2.bin",
         "No product in firmware upgrade mode is connected: no \"Korvo firmware upgrade\" port "
         "was found."},
        {"Korvo firmware upgrade@Quilla 4 mini,Other synth",
         {"--product", "Quilla 4 mini", "--port", "Other synth"},
         "quilla_4_mini_v2.bin",
         "\"Other synth\" is not a port of a product in firmware upgrade mode."},
        {"Korvo firmware upgrade@Quilla 4 mini",
         {"--product", "Quilla 9 maxi"},
         "quilla_4_mini_v2.bin",
         "\"Quilla 9 maxi\" is not a product of the maker's line: give its name as the firmware "
         "upgrader writes it (e.g. \"Quilla 4 mini\") or its identifier (e.g. 109)"},
        // Two products in upgrade mode show the same port, in either order: neither is taken.
        {"Korvo firmware upgrade@TarnPro X,Korvo firmware upgrade@Quilla 3 mini",
         {"--product", "Quilla 3 mini"},
         "quilla_3_mini_v2.bin",
         "More than one product in firmware upgrade mode is connected (2 found): connect only the "
         "device you want to rescue."},
        {"Korvo firmware upgrade@Quilla 3 mini,Korvo firmware upgrade@TarnPro X",
         {"--product", "Quilla 3 mini", "--port", "Korvo firmware upgrade"},
         "quilla_3_mini_v2.bin",
         "2 devices show the port \"Korvo firmware upgrade\": connect only the device you want to "
         "update."},
    };
    for (const auto& c : cases)
    {
        Workspace space;
        // 1024 bytes is a size the upgrade accepts, so none of these refusals can be due to the
        // image's length.
        writeImage(space, c.image, 1024);
        juce::StringArray args{"upgrade", "--rescue", "--file", c.image, "--yes"};
        args.addArray(c.options);
        const auto run = space.run(args, c.devices);
        EXPECT_EQ(run.exitCode, 1) << c.error;
        EXPECT_EQ(run.err, "plim upgrade: " + c.error + "\n");
        EXPECT_TRUE(space.log().empty()) << c.error;
    }
}

// The first signal must only be answered with a message, the second must stop the upload. A
// stopped upload still ends with a reset, and the tool says how to finish.
TEST(CliUpgrade, InterruptsDuringTheUploadAreRefusedOnceAndStopItTheSecondTime)
{
    for (const int signal : {SIGINT, SIGTERM})
    {
        SCOPED_TRACE(signal);
        Workspace space;
        // Eight blocks answered 300 ms late take at least 2400 ms, which leaves time for both
        // signals to arrive while blocks are being sent.
        writeImage(space, "quilla_3_mini.bin", 8 * 512);
        auto call = upgradeCall();
        // Each block is answered late, so that the upload is still running at the second signal.
        call.env["PLIM_VIRTUAL_FAULTS"] = "delay=300:write";
        // The second signal waits for "goes on", which is part of the reply to the first. Sent
        // without waiting, two equal signals could merge into one, and the refusal would not be
        // tested.
        call.signals = {{"Installing...", signal}, {"goes on", signal}};
        const auto run = space.run(call);

        // 130 for SIGTERM as well as for SIGINT: the code says that the user interrupted, not
        // which signal did it.
        EXPECT_EQ(run.exitCode, 130) << run.out << run.err;
        EXPECT_TRUE(run.err.contains("the firmware upload goes on")) << run.err;
        EXPECT_TRUE(run.err.contains("To finish the upgrade, run plim upgrade again")) << run.err;
        EXPECT_FALSE(run.out.contains("Your firmware has been upgraded!")) << run.out;

        // The upload stopped before the image was written (as early as the first block when
        // the signals come fast), and the closing reset reached the product.
        const auto frames = framesReceived(space);
        // Connect and the closing reset are the least that can have arrived. The check also keeps
        // back() below from being called on an empty list.
        ASSERT_GE(frames.size(), 2u);
        const auto writes =
            std::count_if(frames.begin(), frames.end(),
                          [](const Frame& f) { return f.command == korvo::Command::write; });
        EXPECT_LT(writes, 8);
        EXPECT_EQ(frames.back().command, korvo::Command::reset);
    }
}

// The opposite of an interrupt: the upload runs to its end, but the exit code still reports the
// lost output. A script sees a failure, while the product has its complete firmware.
TEST(CliUpgrade, HangUpsDuringTheUploadLetItFinishThenResetAndFail)
{
    // Nobody can answer a refusal when the terminal has gone (SIGHUP) or nothing reads the
    // output any more (SIGPIPE, e.g. "| head"): the product gets its whole image all the same.
    struct Case
    {
        const char* what;
        bool terminal;
        PlimTests::Call::Signal signal;
        int exitCode;
        const char* told; // on stderr, which is still there
    };
    // The codes are 128 plus the signal's number: 129 for SIGHUP (1) and 141 for SIGPIPE (13). The
    // second case sends no signal, only closes the output, and must end with the same code as a
    // SIGPIPE sent directly.
    const std::vector<Case> cases{
        {"terminal closed", true, {"Installing...", SIGHUP, true}, 129, "the terminal hung up"},
        {"output pipe closed", false, {"Installing...", 0, true}, 141, "the output was closed"},
        {"SIGPIPE sent", false, {"Installing...", SIGPIPE}, 141, "the output was closed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Workspace space;
        writeImage(space, "quilla_3_mini.bin", 6 * 512);
        auto call = upgradeCall();
        call.env["PLIM_VIRTUAL_FAULTS"] = "delay=100:write";
        call.terminal = c.terminal;
        call.signals = {c.signal};
        const auto run = space.run(call);

        // The default action of SIGHUP and SIGPIPE is to end the process. Zero here proves that
        // the tool handled them and left through its own exit code.
        EXPECT_EQ(run.killedBy, 0) << "plim ended by itself";
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(run.err.contains(c.told)) << run.err;
        // The result is looked for on the error output, because the normal output is where it
        // could no longer be read.
        EXPECT_TRUE(run.err.contains("Your firmware has been upgraded!")) << run.err;

        const auto frames = framesReceived(space);
        const auto writes =
            std::count_if(frames.begin(), frames.end(),
                          [](const Frame& f) { return f.command == korvo::Command::write; });
        // Exactly the 6 blocks of the image: none dropped because of the signal and none sent
        // twice.
        EXPECT_EQ(writes, 6);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().command, korvo::Command::reset);
    }
}

// No message has gone out while the question waits, so there is nothing to undo. The tool can
// leave without a reset, and SIGHUP gives 130 here, not the 129 it gives during an upload.
TEST(CliUpgrade, InterruptBeforeTheRequestEndsAtOnce)
{
    // Before the request a hang-up ends the tool as Ctrl-C does: at the question.
    for (const int signal : {SIGINT, SIGHUP})
    {
        SCOPED_TRACE(signal);
        Workspace space;
        writeImage(space, "quilla_3_mini.bin", 512);
        PlimTests::Call call;
        call.args = {"upgrade", "--port", "Quilla 3 mini", "--file", "quilla_3_mini.bin"};
        call.holdInput = true; // no answer comes: the question waits
        call.signals = {{"Type 'yes' to continue: ", signal}};
        const auto run = space.run(call);

        EXPECT_EQ(run.killedBy, 0);
        EXPECT_EQ(run.exitCode, 130) << run.err;
        // The leading line break ends the line of the question, which stands without one while it
        // waits for an answer.
        EXPECT_EQ(run.err, "\nplim upgrade: interrupted\n");
        EXPECT_TRUE(space.log().empty());
    }
}

TEST(CliUpgrade, InterruptAfterTheRequestWaitsForTheUpgradePortToSendTheProductBack)
{
    // The product restarts in upgrade mode whatever the tool does once the request is out:
    // any signal then waits for its upgrade port, as long as the tool waits for it after
    // the request, and the closing reset sends it back; if it never comes, the tool says
    // how to finish the upgrade.
    const juce::String interrupted = "\nplim upgrade: interrupted\n";
    const juce::String waiting = "plim upgrade: waiting for the product to show its \"Korvo "
                                 "firmware upgrade\" ports, to send it back to normal...\n";
    struct Case
    {
        const char* what;
        int signal;
        const char* faults;
        const char* script;
        juce::String told;
        bool reset;
    };
    // In the third case "silent=request" keeps the product from switching by itself, and the
    // script brings its upgrade port 3000 ms after the start. That is late enough for the waiting
    // message, which the first two cases must not show, but still within the tool's wait.
    const std::vector<Case> cases{
        {"in upgrade mode at once", SIGHUP, nullptr, nullptr, interrupted, true},
        {"in upgrade mode at once", SIGPIPE, nullptr, nullptr, interrupted, true},
        {"in upgrade mode a few seconds later", SIGTERM, "silent=request",
         "3000 plug \"Korvo firmware upgrade@Quilla 3 mini\"\n",
         interrupted + waiting +
             "plim upgrade: the product showed them and is sent back to normal\n",
         true},
        {"never in upgrade mode", SIGINT, "silent=request", nullptr,
         interrupted + waiting +
             "plim upgrade: The product did not show its \"Korvo firmware upgrade\" ports: it is "
             "not in firmware upgrade mode. If it shows them later, finish the upgrade with: plim "
             "upgrade --rescue --product \"Quilla 3 mini\" --file \"quilla_3_mini.bin\"\n",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.what) + ", signal " + juce::String(c.signal));
        Workspace space;
        writeImage(space, "quilla_3_mini.bin", 512);
        auto call = upgradeCall();
        if (c.faults != nullptr)
            call.env["PLIM_VIRTUAL_FAULTS"] = c.faults;
        if (c.script != nullptr)
        {
            ASSERT_TRUE(space.file("later.script").replaceWithText(c.script));
            call.env["PLIM_VIRTUAL_SCRIPT"] = "later.script";
        }
        // This phase is announced around the time the request goes out. The check for two messages
        // on the normal port confirms that the request was sent in spite of the signal.
        call.signals = {{"Switching to firmware upgrade mode", c.signal}};
        const auto run = space.run(call);

        EXPECT_EQ(run.killedBy, 0);
        EXPECT_EQ(run.exitCode, 130) << run.err;
        EXPECT_EQ(run.err, c.told);
        EXPECT_EQ(space.sentTo("Quilla 3 mini").size(), 2u) << "marker and request";
        const auto frames = framesReceived(space);
        if (c.reset)
        {
            // Exactly one frame, and it is a reset. A connect or an erase here would mean that the
            // upgrade had gone on after the interrupt, with the old firmware at risk.
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].command, korvo::Command::reset);
        }
        else
        {
            EXPECT_TRUE(space.sentTo(upgradePort).empty());
        }
    }
}

// The check made before the question is not enough, since the user may take any time to answer.
// The count has to be repeated after the answer and before the marker and request are sent.
TEST(CliUpgrade, ProductsAreCountedAgainAfterTheQuestion)
{
    // A product plugged in while the question waits for its answer is refused as one there
    // from the start is, and nothing is sent.
    struct Case
    {
        const char* plugged;
        juce::String error;
    };
    const std::vector<Case> cases{
        {"Quilla 3 mini",
         "2 devices show the port \"Quilla 3 mini\": connect only the device you want to update."},
        {"Quilla 4 mini", "More than one product is connected (2 found: \"Quilla 3 mini\", "
                          "\"Quilla 4 mini\"): connect only the device you want to update"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.plugged);
        Workspace space;
        writeImage(space, "quilla_3_mini.bin", 512);
        // Plugged in 1.5 s after the start; the answer comes 2.5 s after the question.
        ASSERT_TRUE(space.file("plugged.script")
                        .replaceWithText("1500 plug \"" + juce::String(c.plugged) + "\"\n"));
        PlimTests::Call call;
        call.args = {"upgrade", "--port", "Quilla 3 mini", "--file", "quilla_3_mini.bin"};
        call.env["PLIM_VIRTUAL_SCRIPT"] = "plugged.script";
        call.holdInput = true;
        // No signal is sent: this entry types the answer 2500 ms after the question appears. The
        // answer therefore comes later than 2.5 s after the start, when the product plugged in at
        // 1.5 s is already there.
        call.signals = {{"Type 'yes' to continue: ", 0, false, "yes\n", 2500}};
        const auto run = space.run(call);

        // Shows that the tool got as far as asking. Had the second product been there from the
        // start, the same error would come without the question, and the second count would go
        // untested.
        EXPECT_TRUE(run.out.contains("Type 'yes' to continue: ")) << "one product when asked";
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_EQ(run.err, "plim upgrade: " + c.error + "\n");
        EXPECT_TRUE(space.log().empty());
    }
}
