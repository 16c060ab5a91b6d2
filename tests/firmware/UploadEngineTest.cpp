// The upload engine against the emulated product in upgrade mode: the exact traffic,
// the rebuilt image, progress and headings, every failure and its time-out, pacing and
// reply recognition.
#include "UploadFixture.h"

#include "emulator/EmulatedDevices.h"
#include "firmware/UpgradeFrames.h"
#include "firmware/UpgradeModeSignals.h"
#include "firmware/UploadPacing.h"
#include "support/TestDirectory.h"

#include <cctype>
#include <numeric>

using namespace UploadTests;
using korvo::UploadTexts::badImage;

namespace
{
// One upload to run: the port picks the emulated product, pid is the number both the product and
// the engine must agree on, and size is the image length in bytes before any padding.
struct Upload
{
    const char* port;
    int pid;
    std::size_t size;
};

// GoogleTest finds this overload by the argument's type and uses it to describe the parameter,
// instead of dumping the raw bytes of the struct.
void PrintTo(const Upload& u, std::ostream* os)
{
    *os << u.port << ", " << u.size << " bytes";
}

class FullUpload : public UploadFixture, public ::testing::WithParamInterface<Upload>
{
protected:
    // The port has to reach the base class constructor, since the fixture's product is chosen by
    // it before any test body runs.
    FullUpload() : UploadFixture(GetParam().port) {}
};

// Rounds the length up to whole blocks of 512 and fills only the added bytes: 513 gives 1024 / 512
// = 2 blocks, so 1024 bytes, while 512 stays 512 and an empty image stays empty.
std::vector<std::uint8_t> paddedToBlocks(std::vector<std::uint8_t> bytes)
{
    bytes.resize((bytes.size() + 511) / 512 * 512, 0xFF);
    return bytes;
}
} // namespace

TEST_P(FullUpload, WritesTheImageBlockByBlockAndReportsEachPhase)
{
    const auto& c = GetParam();
    ASSERT_EQ(product->getPid(), c.pid);
    // Prepares product, engine and image in one call; the sending below relies on all three.
    prepare(c.size);

    const auto result = engine->sendImage();
    ASSERT_EQ(result.kind, korvo::UploadOutcome::Kind::written) << result.text;

    EXPECT_TRUE(product->getFaults().isEmpty()) << product->getFaults().joinIntoString("; ");
    // The written blocks are the file, the tail of the last block filled with 0xFF.
    EXPECT_EQ(product->getImage(), paddedToBlocks(image));

    // The same rounding as in paddedToBlocks: 63487 bytes make 124 blocks, the last one short by a
    // single byte.
    const int blocks = static_cast<int>((c.size + 511) / 512);
    const auto frames = product->getFrames();
    // Three frames surround the blocks: connect and erase before them, reset after them. The
    // indexes used below depend on this, so a wrong count ends the test here.
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(blocks + 3));
    const auto erase = korvo::eraseParameterFor(c.pid);
    EXPECT_EQ(Bytes(frames.front().begin(), frames.front().end()), commandFrame(0x7F, 0, 0x3A));
    EXPECT_EQ(frames[1][15], erase);
    // The last byte of the erase frame follows its parameter: 0x70 goes with 0x2B, the other value
    // with 0x2C.
    EXPECT_EQ(frames[1][16], erase == 0x70 ? 0x2B : 0x2C);
    for (int b = 0; b < blocks; ++b)
    {
        const auto& frame = frames[static_cast<std::size_t>(b + 2)];
        // 17 header bytes, 512 data bytes and one checksum byte.
        ASSERT_EQ(frame.size(), 530u);
        EXPECT_EQ(frame[14], 0x01);
        // The block number fits in this one byte, as the largest image here ends with block 123.
        EXPECT_EQ(frame[15], b);
        EXPECT_EQ(frame[16], 0x00);
        // In a block frame byte 16 stays zero. The checksum comes last instead and is the low byte
        // of the sum of the 529 bytes before it.
        EXPECT_EQ(frame[529], std::accumulate(frame.begin(), frame.begin() + 529, 0u) & 0xFF);
    }
    EXPECT_EQ(frames.back()[14], 0x02);
    EXPECT_EQ(frames.back()[16], 0xBD);

    EXPECT_EQ(owner.headings,
              juce::StringArray({"Connecting...", "Erasing...", "Installing...", "Resetting..."}));
    // Three steps are added to the image size for the total, but the values reported for blocks
    // are plain byte counts. For 513 bytes the pairs are 0, 1, 2, 512 and 513 out of 516, so the
    // last report stays three short of the total.
    const int total = static_cast<int>(c.size) + 3;
    std::vector<std::pair<int, int>> progress{{0, total}, {1, total}, {2, total}};
    for (int b = 1; b <= blocks; ++b)
        progress.push_back({std::min(b * 512, static_cast<int>(c.size)), total});
    EXPECT_EQ(owner.progress, progress);

    // The replies that carried the upload forward must not remain set after it, or a later upload
    // could take an old reply for its own.
    const auto bits = engine->getStatusBits();
    EXPECT_FALSE(bits.connectAck || bits.eraseAck || bits.writeAck || bits.resetAck);
}

// Exactly one block, one byte more than a block, three full blocks on a product with another
// number, and the largest size the loader accepts.
INSTANTIATE_TEST_SUITE_P(Sizes, FullUpload,
                         ::testing::Values(Upload{"Quilla 3 mini", 108, 512},
                                           Upload{"Quilla 3 mini", 108, 513},
                                           Upload{"Tarn Pro XS", 130, 1536},
                                           Upload{"Quilla 3 mini", 108, 63487}));

//==============================================================================
class Upload2Blocks : public UploadFixture
{
};

TEST_F(Upload2Blocks, SendsExactlyTheseMessagesInThisOrder)
{
    // 700 bytes need two blocks, so the second one ends in 324 filler bytes.
    prepare(700);
    ASSERT_TRUE(engine->sendImage().isWritten());

    // The expected traffic is built independently of the engine, frame by frame: connect, erase,
    // two blocks, reset. Each command frame turns into 18 messages, its marker included.
    std::vector<Bytes> expected = expectedCommandMessages(commandFrame(0x7F, 0x00, 0x3A));
    for (const auto& m : expectedCommandMessages(commandFrame(0x00, 0x70, 0x2B)))
        expected.push_back(m);
    for (int block = 0; block < 2; ++block)
    {
        Bytes frame = commandFrame(0x01, block, 0x00);
        for (int i = 0; i < 512; ++i)
        {
            const auto at = static_cast<std::size_t>(block * 512 + i);
            frame.push_back(at < image.size() ? image[at] : 0xFF);
        }
        // The sum is taken before the byte is appended, so it covers header, data and filler but
        // not itself.
        frame.push_back(std::accumulate(frame.begin(), frame.end(), 0) & 0xFF);
        auto messages = expectedCommandMessages(frame);
        // The first 18 messages are the marker and the 17 header bytes, so this second marker
        // falls between header and data. A block thus takes 1 + 17 + 1 + 513 = 532 messages.
        messages.insert(messages.begin() + 18, Bytes{0x8F, 0x7F, 0x7F}); // before the data
        expected.insert(expected.end(), messages.begin(), messages.end());
    }
    for (const auto& m : expectedCommandMessages(commandFrame(0x02, 0x00, 0xBD)))
        expected.push_back(m);

    std::vector<Bytes> sent;
    for (const auto& m : product->getUpgradeTraffic())
        sent.push_back(bytesOf(m));
    // Equal lengths are required first, so that the loop can index both lists; it then stops at
    // the first difference, since one lost message would shift all the later ones.
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(sent[i], expected[i]) << "message " << i;
}

TEST_F(Upload2Blocks, CanBeRepeatedWithTheSameImage)
{
    prepare(1024);
    ASSERT_TRUE(engine->sendImage().isWritten());
    // The first upload ended with a reset, which takes the product out of upgrade mode. The image
    // is not loaded again: the engine has to keep it between uploads.
    restartUpgradeMode();

    ASSERT_TRUE(engine->sendImage().isWritten());
    EXPECT_EQ(product->getImage(), image);
    // The product counts resets across both uploads.
    EXPECT_EQ(product->getResetCount(), 2);
}

//==============================================================================
class UploadRefusal : public UploadFixture
{
};

TEST_F(UploadRefusal, ImagesOutsideTheAcceptedSizesSendNothing)
{
    // The port must be open here: missing ports are reported ahead of a bad image and would hide
    // the refusal under test.
    requestUpgradeMode();
    startEngine();
    ASSERT_TRUE(engine->isOpen());

    // Too small: loaded as it is and refused. Too large: not even read.
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {0, 0}, {1, 1}, {511, 511}, {63488, 0}, {70000, 0}};
    // The accepted range is 512 to 63487 bytes; 511 and 63488 lie just outside it.
    for (auto [size, loaded] : sizes)
    {
        SCOPED_TRACE(size);
        ASSERT_TRUE(imageFile.getFile().replaceWithData(patternImage(size).data(), size));
        EXPECT_EQ(engine->loadImage(imageFile.getFile()).getErrorMessage(), badImage);
        EXPECT_EQ(engine->getImageSize(), loaded);
        // Plants a connect reply, so that the check of the flags below proves that even a refused
        // upload clears them.
        engine->handleReplyBytes(std::vector<std::uint8_t>{0x9F, 0x7F, 0x00}.data(), 3);
        EXPECT_EQ(engine->sendImage().text, badImage);
        EXPECT_FALSE(engine->getStatusBits().connectAck) << "flags are cleared";
    }
    engine->loadImage(juce::File::getCurrentWorkingDirectory().getChildFile("no-such.bin"));
    EXPECT_EQ(engine->getImageSize(), 0u);
    EXPECT_EQ(engine->sendImage().text, badImage);

    // The refusal comes before the first message and also before the first heading, so the owner
    // never shows a phase that did not start.
    EXPECT_TRUE(product->getUpgradeTraffic().empty());
    EXPECT_TRUE(owner.headings.isEmpty());
}

TEST_F(UploadRefusal, OnlyRegularFilesOfAnAcceptedSizeAreRead)
{
    startEngine();
    TestDirectory folder;
    // 64 GiB as the file system reports it: a loader that reads before it checks the size
    // cannot get through it.
    const juce::File refused[] = {folder.pipe("pipe.bin"), folder.sparse("huge.bin", 64ull << 30),
                                  juce::File("/dev/zero"), folder.get()};
    // Each of these could trap a careless loader: reading a pipe without a writer can block,
    // /dev/zero never ends, and a folder has no content to read.
    for (const auto& file : refused)
    {
        ASSERT_NE(file, juce::File());
        SCOPED_TRACE(file.getFullPathName());
        // A good image is loaded before each refusal, so that the size of 0 afterwards shows the
        // old image was dropped and cannot be sent by mistake.
        loadImage(patternImage(1024));
        ASSERT_EQ(engine->getImageSize(), 1024u);
        EXPECT_EQ(engine->loadImage(file).getErrorMessage(), badImage);
        EXPECT_EQ(engine->getImageSize(), 0u);
    }

    // The same engine still takes the largest accepted size after all the refusals.
    ASSERT_TRUE(imageFile.getFile().replaceWithData(patternImage(63487).data(), 63487));
    EXPECT_TRUE(engine->loadImage(imageFile.getFile()).wasOk());
    EXPECT_EQ(engine->getImageSize(), 63487u);
}

TEST_F(UploadRefusal, MissingPortsAreNamedInputFirst)
{
    // One port for each direction alone, to tell a missing input from a missing output.
    midi.hub().addPorts(std::make_shared<RecordingDevice>(), {"Only in"}, {});
    midi.hub().addPorts(std::make_shared<RecordingDevice>(), {}, {"Only out"});

    struct Case
    {
        const char* port;
        const char* message;
    };
    // With both directions missing, the input is the one named. The output is reported only when
    // the input exists.
    const Case cases[] = {
        {"Nothing of that name", korvo::UploadTexts::noInput},
        {"Only out", korvo::UploadTexts::noInput},
        {"korvo firmware upgrade", korvo::UploadTexts::noInput}, // letter case counts
        {"Only in", korvo::UploadTexts::noOutput},
    };
    requestUpgradeMode();
    engine = std::make_unique<korvo::UploadEngine>(midi.hub(), owner, 108, testSliceMs);
    engine->loadImage(juce::File()); // no image either: the ports are checked first
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.port);
        // The same engine is started again for each port, so a failed start must not prevent a
        // later one.
        engine->start(c.port);
        EXPECT_FALSE(engine->isOpen());
        EXPECT_EQ(engine->sendImage().text, c.message);
    }
    engine->start(EmulatedUpgradeProduct::upgradePortName);
    EXPECT_TRUE(engine->isOpen());
    engine->stop();
    EXPECT_FALSE(engine->isOpen());
}

//==============================================================================
namespace
{
// One fault given to the emulated product and how the upload must end with it. The slice counts
// measure waiting in the engine's own units, which keeps them independent of the length of a
// slice.
struct FaultCase
{
    const char* faults;
    korvo::UploadOutcome::Kind ending;
    const char* message; // "" when written
    int blocksKept;      // blocks the product stored (a silent block is stored, not confirmed)
    // Slices waited in each phase, where the rules fix them (-1: not checked).
    int connectSlices, eraseAndWriteSlices, resetSlices;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << '"' << c.faults << '"';
}

class UploadFault : public UploadFixture, public ::testing::WithParamInterface<FaultCase>
{
};
} // namespace

TEST_P(UploadFault, EndsAsTheRulesSay)
{
    const auto& c = GetParam();
    // Four full blocks, so a fault at block 0, 1 or 2 leaves later blocks that must not be sent.
    prepare(4 * 512, faultsFrom(c.faults));

    const auto result = engine->sendImage();
    EXPECT_EQ(result.kind, c.ending);
    EXPECT_EQ(result.text, c.message);
    // Failing does not undo what was stored: the product keeps the blocks received up to the
    // fault.
    EXPECT_EQ(product->getImage().size(), static_cast<std::size_t>(c.blocksKept) * 512);

    const auto slices = engine->getSlicesWaited();
    if (c.connectSlices >= 0)
    {
        EXPECT_EQ(slices.connect, c.connectSlices);
    }
    if (c.eraseAndWriteSlices >= 0)
    {
        // Only the sum is fixed. How many slices the erase takes depends on when its reply
        // arrives, and the wait for a block makes up the difference.
        EXPECT_EQ(slices.erase + slices.write, c.eraseAndWriteSlices);
    }
    if (c.resetSlices >= 0)
    {
        EXPECT_EQ(slices.reset, c.resetSlices);
    }

    // Both good and bad endings have to leave the flags clear, including the power-cycle flag.
    const auto bits = engine->getStatusBits();
    EXPECT_FALSE(bits.connectAck || bits.eraseAck || bits.writeAck || bits.resetAck ||
                 bits.powerCycleNeeded)
        << "flags are cleared";
}

// A block without a reply waits out the running slice count, then one full wait more: with
// the erase and the earlier blocks counted in, erase and write together take 360 slices.
// The late replies of the write phase make each earlier block cost several slices.
using Ending = korvo::UploadOutcome::Kind;
// Traced for silent=write:0: if the erase took 3 slices, the block waits 177 to bring the count to
// 180 and then 180 more, 360 together. A silent connect or erase costs a single wait of 180. A
// silent reset costs 180 too, but the upload still counts as written because all four blocks were
// confirmed before it.
INSTANTIATE_TEST_SUITE_P(
    Faults, UploadFault,
    ::testing::Values(
        FaultCase{"silent=connect", Ending::failed, korvo::UploadTexts::noConnect, 0, 180, 0, -1},
        FaultCase{"powercycle=connect", Ending::failed, korvo::UploadTexts::noConnect, 0, 180, 0,
                  -1},
        FaultCase{"silent=erase", Ending::failed, korvo::UploadTexts::noErase, 0, -1, 180, -1},
        FaultCase{"powercycle=erase", Ending::failed, korvo::UploadTexts::noErase, 0, -1, 180, -1},
        FaultCase{"silent=write:0", Ending::failed, korvo::UploadTexts::noWrite, 1, -1, 360, -1},
        FaultCase{"silent=write:2,delay=45:write", Ending::failed, korvo::UploadTexts::noWrite, 3,
                  -1, 360, -1},
        FaultCase{"powercycle=write", Ending::failed, korvo::UploadTexts::noWrite, 1, -1, 360, -1},
        FaultCase{"vanish=1", Ending::failed, korvo::UploadTexts::noWrite, 1, -1, 360, -1},
        FaultCase{"powercycle=reset", Ending::writtenPowerCycle, korvo::UploadTexts::powerCycle, 4,
                  -1, -1, -1},
        FaultCase{"silent=reset", Ending::written, "", 4, -1, -1, 180},
        FaultCase{"garbage=4", Ending::written, "", 4, -1, -1, -1},
        FaultCase{"delay=60", Ending::written, "", 4, -1, -1, -1}),
    [](const ::testing::TestParamInfo<FaultCase>& param)
    {
        // GoogleTest accepts only letters, digits and underscores here, and the names must differ
        // within the suite: "silent=write:0" becomes "silent_write_0".
        std::string name = param.param.faults;
        for (auto& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

class UploadReset : public UploadFixture
{
};

TEST_F(UploadReset, PowerCycleReplyEndsTheWaitAtOnce)
{
    prepare(512, faultsFrom("powercycle=reset"));
    const auto result = engine->sendImage();
    EXPECT_EQ(result.kind, korvo::UploadOutcome::Kind::writtenPowerCycle);
    EXPECT_EQ(result.text, korvo::UploadTexts::powerCycle);
    // A silent reset waits all 180 slices, so anything below that shows the reply cut the wait
    // short. The exact count depends on thread timing.
    EXPECT_LT(engine->getSlicesWaited().reset, 180);
    EXPECT_EQ(product->getImage(), paddedToBlocks(image)) << "the image itself was written";
}

//==============================================================================
class UploadPacing : public UploadFixture
{
};

TEST_F(UploadPacing, PausesBeforeEverySecondMessageFromFifteenOn)
{
    // 18 messages for each command frame and 532 for the one block: 586 in all.
    struct Case
    {
        int macMajor;
        int pauses;
    };
    // Every second of 586 messages makes 293 pauses. 14 and 15 are the two sides of the limit, and
    // 18 shows that later versions are paced as well.
    const Case cases[] = {{14, 0}, {15, 293}, {18, 293}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.macMajor);
        // Set before prepare and startEngine, so that the engine of this case starts with its
        // value.
        paced = korvo::pacesUploads(c.macMajor);
        // Comparing addresses picks out the first case, which works because c refers to the array
        // element itself. Only that case needs the full preparation.
        if (&c == cases)
            prepare(512);
        else
        {
            // The previous upload's reset takes effect with a delay. A request sent earlier would
            // meet a product still in upgrade mode, which would then leave it under the new
            // upload.
            ASSERT_TRUE(eventually([&] { return !product->isInUpgradeMode(); }));
            requestUpgradeMode();
            startEngine();
            loadImage(image);
        }
        ASSERT_TRUE(engine->sendImage().isWritten());
        // The count belongs to this upload alone: the third case again expects 293, not the sum
        // with the second.
        EXPECT_EQ(engine->getPacingPauses(), c.pauses);
    }
}

TEST(UploadPacingValue, OtherSystemsArePacedByDefault)
{
    // JUCE gives each macOS version its own value that contains the MacOSX bit, so the test is for
    // the bit, not for equality.
    if ((juce::SystemStats::getOperatingSystemType() & juce::SystemStats::MacOSX) != 0)
        GTEST_SKIP() << "macOS sets the value from its version";
    EXPECT_GE(korvo::macMajorForThisSystem(), korvo::pacedFromMacMajor);
}

//==============================================================================
namespace
{
// Ignores headings and progress, for the tests that look only at the engine.
struct NullOwner : korvo::UploadOwner
{
    void setHeading(const juce::String&) override {}
    void setPartialProgress(int, int) override {}
};
} // namespace

TEST(UploadEnginePorts, OpensThePortsOfTheBackendItIsGiven)
{
    // The program's backend shows no port at all; the engine's own has the product.
    ScopedVirtualMidi installed(juce::StringArray{});
    const auto own = EmulatedDevices::makeHub({"Quilla 3 mini"});
    // Puts the product of the separate hub into upgrade mode, so the upgrade port exists in that
    // hub and nowhere else.
    korvo::sendUpgradeModeRequest(*own->openOutput("Quilla 3 mini"), 108);
    ASSERT_TRUE(own->findDevice<EmulatedUpgradeProduct>("Quilla 3 mini")->isInUpgradeMode());

    NullOwner owner;
    korvo::UploadEngine engine(*own, owner, 108);
    engine.start(EmulatedUpgradeProduct::upgradePortName);
    // Opening can succeed only through the hub passed to the constructor, since the installed one
    // has no port of this name.
    EXPECT_TRUE(engine.isOpen());
}

TEST(UploadReplies, SetOnlyTheFlagTheyName)
{
    struct Case
    {
        Bytes bytes;
        bool connect, erase, write, reset, powerCycle;
    };
    // The first byte must be 0x9F; the same data behind 0x8F, 0xB0 or 0x90 sets nothing. The
    // second byte names the phase, but 0x7F is shared: followed by 0x00 it confirms the connect,
    // followed by 0x7F it asks for a power cycle and must leave the connect flag alone.
    const Case cases[] = {
        {{0x9F, 0x7F, 0x00}, true, false, false, false, false},
        {{0x9F, 0x00, 0x00}, false, true, false, false, false},
        {{0x9F, 0x01, 0x00}, false, false, true, false, false},
        {{0x9F, 0x02, 0x00}, false, false, false, true, false},
        {{0x9F, 0x7F, 0x7F}, false, false, false, false, true},
        {{0x9F, 0x05, 0x10}, false, false, false, false, false},
        {{0x8F, 0x01, 0x00}, false, false, false, false, false},
        {{0xB0, 0x7F, 0x00}, false, false, false, false, false},
        {{0x90, 0x01, 0x00}, false, false, false, false, false},
    };
    NullOwner owner;
    // The engine is never started here; replies are handed to it directly, so no port is needed.
    VirtualMidiHub noPorts;
    korvo::UploadEngine engine(noPorts, owner, 108);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        // Cleared for each case, so that a flag left by the one before cannot pass for this
        // reply's effect.
        engine.resetStatusBits();
        std::vector<std::uint8_t> raw(c.bytes.begin(), c.bytes.end());
        engine.handleIncomingMidiMessage(
            nullptr, juce::MidiMessage(raw.data(), static_cast<int>(raw.size())));
        const auto bits = engine.getStatusBits();
        EXPECT_EQ(bits.connectAck, c.connect);
        EXPECT_EQ(bits.eraseAck, c.erase);
        EXPECT_EQ(bits.writeAck, c.write);
        EXPECT_EQ(bits.resetAck, c.reset);
        EXPECT_EQ(bits.powerCycleNeeded, c.powerCycle);
    }

    // Replies only ever set flags.
    engine.resetStatusBits();
    // Now without clearing in between, and through the raw-byte entry. The unrecognised messages
    // come last in the list, so a flag wrongly cleared by one of them would be missing at the end.
    for (const auto& c : cases)
    {
        std::vector<std::uint8_t> raw(c.bytes.begin(), c.bytes.end());
        engine.handleReplyBytes(raw.data(), static_cast<int>(raw.size()));
    }
    const auto bits = engine.getStatusBits();
    EXPECT_TRUE(bits.connectAck && bits.eraseAck && bits.writeAck && bits.resetAck &&
                bits.powerCycleNeeded);
}
