// The transfer of the parameter block: the exact messages and pauses, what the
// controller decodes at the far end, and the failures before anything is sent.
#include "device/MappingTransfer.h"
#include "catalogue/Product.h"
#include "midi/MidiPorts.h"
#include "support/FreshDeviceState.h"
#include "support/ScopedVirtualMidi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

namespace
{
// Copying the full raw range makes a comparison fail on a wrong length as well as on a wrong byte.
std::vector<juce::uint8> bytesOf(const juce::MidiMessage& m)
{
    return {m.getRawData(), m.getRawData() + m.getRawDataSize()};
}

using Bytes = std::vector<juce::uint8>;
} // namespace

// Compares whole messages, so the fixed bytes around the identifier are held as firmly as the
// identifier itself.
TEST(MappingTransfer, StartMessageCarriesTheProductIdentifier)
{
    // A MIDI data byte holds seven bits, so the identifier is split in two: 200 = 1 * 128 + 72
    // gives 0x01 0x48, while 108 fits the low half and gives 0x00 0x6C.
    const std::pair<int, Bytes> cases[] = {
        {108, {0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x00, 0x7F, 0xF7}},
        {109, {0xF0, 0x1D, 0x03, 0x00, 0x6D, 0x00, 0x00, 0x7F, 0xF7}},
        {0, {0xF0, 0x1D, 0x03, 0x00, 0x00, 0x00, 0x00, 0x7F, 0xF7}},
        {200, {0xF0, 0x1D, 0x03, 0x01, 0x48, 0x00, 0x00, 0x7F, 0xF7}},
    };
    for (const auto& [pid, expected] : cases)
        EXPECT_EQ(bytesOf(Messages::makeStart(pid)), expected) << pid;
    EXPECT_EQ(Messages::startSize(), 9);
    EXPECT_EQ(bytesOf(Messages::makeEnd()), (Bytes{0x9E, 0x7F, 0x7F}));
}

// The 40 steps are a marker, the start message, 36 block bytes, the marker again and the end
// message.
TEST(MappingTransfer, FortyMessagesWithTheirPauses)
{
    ParameterBlock::Block block = ParameterBlock::defaultBlock;
    // Two different nibbles, so that swapping them would show: 0x43 has to travel as note 4,
    // velocity 3.
    block[12] = 0x43;
    const auto steps = MappingTransfer::makeSequence(block, 108);
    ASSERT_EQ(steps.size(), 40u);

    EXPECT_EQ(bytesOf(steps[0].message), (Bytes{0x8F, 0x7F, 0x7F}));
    EXPECT_EQ(steps[1].pauseAfterMs, 2);
    // the default block starts E0 00 00 00 00
    EXPECT_EQ(bytesOf(steps[2].message), (Bytes{0x9F, 0x0E, 0x00}));
    for (int i = 3; i <= 6; ++i)
        EXPECT_EQ(bytesOf(steps[(size_t)i].message), (Bytes{0x9F, 0x00, 0x00}));
    // Two messages precede the data, so block byte n is found in step n + 2.
    EXPECT_EQ(bytesOf(steps[2 + 12].message), (Bytes{0x9F, 0x04, 0x03}));
    EXPECT_EQ(bytesOf(steps[38].message), (Bytes{0x8F, 0x7F, 0x7F}));
    EXPECT_EQ(bytesOf(steps[39].message), (Bytes{0x9E, 0x7F, 0x7F}));

    int dataPauses = 0;
    for (size_t i = 2; i < 38; ++i)
    {
        EXPECT_TRUE(steps[i].asBuffer);
        // The pause follows the second message of each pair: step 2 has none, step 3 has 1 ms, and
        // so on up to step 37. The 36 data messages thus give 18 pauses.
        EXPECT_EQ(steps[i].pauseAfterMs, (i - 2) % 2 == 1 ? 1 : 0) << i;
        dataPauses += steps[i].pauseAfterMs;
        const auto* raw = steps[i].message.getRawData();
        EXPECT_EQ(raw[0], 0x9F); // velocity 0 stays a note-on
        EXPECT_LE(raw[1], 15);
        EXPECT_LE(raw[2], 15);
    }
    EXPECT_EQ(dataPauses, 18);
    EXPECT_EQ(steps[38].pauseAfterMs, 0);
    EXPECT_EQ(steps[39].pauseAfterMs, 1);
}

// Only lower bounds are checked, because a busy machine may stretch a gap but must not shorten it.
TEST(MappingTransfer, PausesHappenAtThePort)
{
    // When each message reaches the port: the controller needs 2 ms after the start
    // message and 1 ms after every second message that follows it.
    struct Clock : VirtualDevice
    {
        // Guards arrivals, which receive() fills and the test body reads.
        std::mutex lock;
        std::vector<std::chrono::steady_clock::time_point> arrivals;
        void receive(const juce::String&, const juce::MidiMessage&) override
        {
            // The time is taken before the lock, so that waiting for the lock cannot shift it.
            const auto now = std::chrono::steady_clock::now();
            const std::lock_guard<std::mutex> guard(lock);
            arrivals.push_back(now);
        }
    };
    ScopedVirtualMidi midi(juce::StringArray{});
    auto clock = std::make_shared<Clock>();
    midi.hub().addPorts(clock, {}, {"Quilla 3 mini"});
    FreshDeviceState state;
    state->setCurrentOutputDevice("Quilla 3 mini");
    ASSERT_TRUE(state->sendCurrentMapping(midi.hub()).wasOk());

    // Held to the end of the test, since at refers to the shared vector and is no copy.
    const std::lock_guard<std::mutex> guard(clock->lock);
    const auto& at = clock->arrivals;
    ASSERT_EQ(at.size(), 40u);
    using std::chrono::milliseconds;
    EXPECT_GE(at[2] - at[1], milliseconds(2)) << "after the start message";
    // Index 3 ends the first data pair and 37 the last. The bound i + 1 leaves out 39, which has
    // no later arrival to measure against.
    for (size_t i = 3; i + 1 < at.size(); i += 2)
        EXPECT_GE(at[i + 1] - at[i], milliseconds(1)) << "after message " << i;
}

// The block is read back from the emulated controller, so packing and unpacking are checked
// together.
TEST(MappingTransfer, ControllerDecodesTheBlockForBothModels)
{
    for (const auto* port : {"Quilla 3 mini", "Quilla 4 mini"})
    {
        // Another port stands first, so the right one has to be found by its name and not by its
        // position.
        ScopedVirtualMidi midi({"Other synth", port});
        FreshDeviceState state;
        const int pid = korvo::Product::fromDeviceName(port);
        state->setPID(pid);
        using F = ParameterBlock::Field;
        state->getMapping().set(F::status, 3, 14);
        state->getMapping().set(F::channel, 7, 16);
        state->getMapping().set(F::arpeggio, 6, 0);
        state->setCurrentOutputDevice(port);

        ASSERT_TRUE(state->sendCurrentMapping(midi.hub()).wasOk());

        auto controller = midi.controller(port);
        ASSERT_NE(controller, nullptr);
        // The streamed text is evaluated only when the check fails, so an empty optional is not
        // dereferenced here.
        EXPECT_FALSE(controller->getFirstFault().has_value()) << controller->getFirstFault()->text;
        ASSERT_TRUE(controller->getLastBlock().has_value());
        const auto received = *controller->getLastBlock();
        // This form of std::equal takes its length from received and reads as many bytes from the
        // block.
        EXPECT_TRUE(
            std::equal(received.begin(), received.end(), state->getMapping().getBlock().begin()));
        // Values as stored, not as set: status 14 fills the high nibble and gives 0xE0, and
        // channel 16 counts from zero and gives 15.
        EXPECT_EQ(received[5], 0xE0);
        EXPECT_EQ(received[28], 15);
        EXPECT_EQ(received[20], 1);
        EXPECT_EQ(controller->getLastProductId(), pid);
    }
}

// The second case differs from the existing port only in its capital letter: names are matched
// exactly.
TEST(MappingTransfer, FailuresBeforeAnythingIsSent)
{
    ScopedVirtualMidi midi({"Quilla 3 mini"});
    FreshDeviceState state;
    const std::pair<const char*, const char*> cases[] = {
        {"", "No device selected"},
        {"quilla 3 mini", "quilla 3 mini: device does not exist"},
        {"Quilla 4 mini", "Quilla 4 mini: device does not exist"},
    };
    for (const auto& [port, text] : cases)
    {
        state->setCurrentOutputDevice(port);
        const auto result = state->sendCurrentMapping(midi.hub());
        EXPECT_TRUE(result.failed());
        EXPECT_EQ(result.getErrorMessage(), text);
    }
    // One controller serves all three cases, so a transfer completed in any of them would show
    // here.
    EXPECT_EQ(midi.controller()->getCompletedTransfers(), 0);
}

TEST(MappingTransfer, PortThatWillNotOpen)
{
    // Lists the port but returns null on opening, so that the send gets past the check for a
    // missing device and fails at the next step.
    struct Unopenable : MidiPorts::Backend
    {
        juce::StringArray getInputNames() override { return {}; }
        juce::StringArray getOutputNames() override { return {"Quilla 3 mini"}; }
        std::unique_ptr<MidiPorts::Output> openOutput(const juce::String&) override
        {
            return nullptr;
        }
        std::unique_ptr<MidiPorts::Input> openInput(const juce::String&,
                                                    juce::MidiInputCallback&) override
        {
            return nullptr;
        }
    };
    Unopenable ports;
    FreshDeviceState state;
    state->setCurrentOutputDevice("Quilla 3 mini");
    EXPECT_EQ(state->sendCurrentMapping(ports).getErrorMessage(),
              "Quilla 3 mini: could not open device. Another program, such as a music program, "
              "may be using it: close it and try again.");
}
