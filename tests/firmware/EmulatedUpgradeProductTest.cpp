// The emulated product's own checks: a frame out of order or out of form gets no reply,
// and the fault settings read from text.
#include "UploadFixture.h"

#include <cstdlib>

using namespace UploadTests;

namespace
{
using Messages = std::vector<juce::MidiMessage>;

Messages connect()
{
    return korvo::commandFrameMessages(korvo::makeConnectFrame());
}

Messages erase(int pid)
{
    return korvo::commandFrameMessages(korvo::makeEraseFrame(pid));
}

// The image and the offset are the same for any block, so frames differ only in the block number
// and the sum that follows from it.
Messages write(int block)
{
    const auto image = patternImage(512);
    return korvo::writeFrameMessages(korvo::makeWriteFrame(block, image.data(), image.size(), 0));
}

// The index counts messages, not frame bytes. A marker comes first, so byte n of a command frame
// is message n + 1; a write frame has a second marker before its data, so its sum, byte 529, is
// message 531. The list is taken by value and the caller's stays as it was.
Messages withByte(Messages messages, std::size_t index, std::uint8_t byte)
{
    messages[index] = korvo::nibbleMessage(byte);
    return messages;
}

// One conversation with the product. The replies cover the good frames up to the faulty one, which
// adds none.
struct Exchange
{
    const char* name;
    std::vector<Messages> frames;
    std::vector<int> replies; // reply codes, in order
    const char* fault;        // the first fault, or ""
};

class ProductChecks : public UploadFixture
{
};
} // namespace

TEST_F(ProductChecks, AnswerOnlyWellFormedFramesInOrder)
{
    // The codes are 0x7F for connect, 0x00 for erase and 0x01 for write. Erase for 108 carries
    // 0x70, which this product accepts; for 130 it carries 0x71, the 113 in the fault text.
    const Exchange cases[] = {
        {"in order", {connect(), erase(108), write(0), write(1)}, {0x7F, 0x00, 0x01, 0x01}, ""},
        {"write before erase", {connect(), write(0)}, {0x7F}, "write before erase"},
        {"erase before connect", {erase(108)}, {}, "erase before connect"},
        {"erase parameter of another product",
         {connect(), erase(130)},
         {0x7F},
         "wrong erase parameter 113"},
        {"block skipped",
         {connect(), erase(108), write(1)},
         {0x7F, 0x00},
         "block 1 where 0 was due"},
        {"block repeated",
         {connect(), erase(108), write(0), write(0)},
         {0x7F, 0x00, 0x01},
         "block 0 where 1 was due"},
        {"checksum", {withByte(connect(), 17, 0x3B)}, {}, "bad command frame checksum"},
        {"write sum",
         {connect(), erase(108), withByte(write(0), 531, 0x00)},
         {0x7F, 0x00},
         "bad write frame checksum"},
        {"header", {withByte(connect(), 11, 0x1C)}, {}, "bad frame header"},
    };

    // One product serves all the cases, so its mode and its lists carry over from one to the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        product->setLeaveDelay(0);
        if (product->isInUpgradeMode())
        {
            // Reset (as the wizard's closing does) so the next case starts afresh.
            korvo::sendClosingReset(midi.hub());
            // Without this wait the next request could still meet the product in the upgrade mode
            // of the case before.
            ASSERT_TRUE(eventually([&] { return !product->isInUpgradeMode(); }));
        }
        // The lists keep growing, so the test looks only at what lies past these counts. They are
        // taken after the reset, which keeps its traffic out of this case.
        const auto repliesBefore = product->getRepliesSent().size();
        const auto faultsBefore = product->getFaults().size();
        requestUpgradeMode();

        auto output = midi.hub().openOutput(EmulatedUpgradeProduct::upgradePortName);
        ASSERT_NE(output, nullptr);
        for (const auto& frame : c.frames)
            for (const auto& message : frame)
                output->sendMessageNow(message);

        // Read without waiting: this relies on the product having dealt with a message by the time
        // sendMessageNow returns.
        const auto replies = product->getRepliesSent();
        std::vector<int> codes;
        for (auto i = repliesBefore; i < replies.size(); ++i)
        {
            EXPECT_EQ(replies[i][0], 0x9F);
            EXPECT_EQ(replies[i][2], 0x00);
            codes.push_back(replies[i][1]);
        }
        EXPECT_EQ(codes, c.replies);

        const auto faults = product->getFaults();
        if (*c.fault == 0)
        {
            EXPECT_EQ(faults.size(), faultsBefore);
        }
        else
        {
            // Has to stop the test on failure, since the next line indexes the first new fault.
            ASSERT_GT(faults.size(), faultsBefore);
            EXPECT_EQ(faults[faultsBefore], c.fault);
        }
    }
}

//==============================================================================
TEST(UpgradeFaultText, ReadsEveryItem)
{
    using Phase = UpgradeFaults::Phase;
    UpgradeFaults f;
    // Spaces before an item are accepted. The part after the colon depends on the item: a block
    // number for silent=write, a phase for delay.
    ASSERT_TRUE(UpgradeFaults::parse(" silent=write:3, delay=250:erase,powercycle=reset,garbage=2,"
                                     "vanish=7",
                                     f)
                    .wasOk());
    EXPECT_EQ(f.silentIn, Phase::write);
    EXPECT_EQ(f.silentBlock, 3);
    EXPECT_EQ(f.replyDelayMs, 250);
    EXPECT_EQ(f.delayIn, Phase::erase);
    EXPECT_EQ(f.powerCycleIn, Phase::reset);
    EXPECT_EQ(f.garbageBeforeReply, 2);
    EXPECT_EQ(f.vanishAtBlock, 7);

    ASSERT_TRUE(UpgradeFaults::parse("silent=request", f).wasOk());
    EXPECT_EQ(f.silentIn, Phase::request);
    ASSERT_TRUE(UpgradeFaults::parse("delay=2000:request", f).wasOk());
    EXPECT_EQ(f.delayIn, Phase::request);
    EXPECT_EQ(f.replyDelayMs, 2000);

    // With the second part left out, the block falls back to -1 and the delay applies to any
    // phase.
    ASSERT_TRUE(UpgradeFaults::parse("silent=connect,delay=40", f).wasOk());
    EXPECT_EQ(f.silentIn, Phase::connect);
    EXPECT_EQ(f.silentBlock, -1);
    EXPECT_EQ(f.delayIn, Phase::any);
    EXPECT_EQ(f.vanishAtBlock, -1) << "each parse starts from no faults";

    // Besides unknown words and bad numbers, these show that a number after the phase is refused
    // for erase, request and powercycle=reset.
    for (const char* bad :
         {"silent", "silent=flash", "silent=erase:2", "delay=soon", "delay=10:later", "garbage=-1",
          "vanish=x", "loud=write", "powercycle=reset:1", "silent=request:1"})
    {
        UpgradeFaults untouched;
        // A value no default would give, to show that a failed parse leaves its target alone,
        // although a good one starts from no faults.
        untouched.garbageBeforeReply = 9;
        EXPECT_TRUE(UpgradeFaults::parse(bad, untouched).failed()) << bad;
        EXPECT_EQ(untouched.garbageBeforeReply, 9) << bad;
    }
}

TEST(UpgradeFaultText, ComesFromTheEnvironment)
{
    const char* saved = std::getenv("PLIM_VIRTUAL_FAULTS");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string previous = saved != nullptr ? saved : "";

    ::setenv("PLIM_VIRTUAL_FAULTS", "silent=erase", 1);
    EXPECT_EQ(UpgradeFaults::fromEnvironment().silentIn, UpgradeFaults::Phase::erase);
    ::setenv("PLIM_VIRTUAL_FAULTS", "nonsense", 1);
    // Bad text in the environment gives no faults at all and no error to handle.
    EXPECT_EQ(UpgradeFaults::fromEnvironment().silentIn, UpgradeFaults::Phase::none);

    // Only compared with null here, which keeps a variable that was set but empty apart from one
    // that was not set.
    if (saved != nullptr)
        ::setenv("PLIM_VIRTUAL_FAULTS", previous.c_str(), 1);
    else
        ::unsetenv("PLIM_VIRTUAL_FAULTS");
}
