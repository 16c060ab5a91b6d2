// The emulated Quilla mini checks every mapping transfer strictly: well-formed transfers
// are decoded, each kind of format fault is caught at the right message, and the
// controller recovers on the next marker and start.
#include "emulator/EmulatedController.h"
#include "emulator/EmulatedDevices.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Messages = std::vector<juce::MidiMessage>;
using Block = EmulatedController::Block;

// The bytes are handed to JUCE as they stand, with no completion or check here, so a test can
// build messages of a wrong length such as 9F 01.
juce::MidiMessage bytes(std::initializer_list<std::uint8_t> raw)
{
    const std::vector<std::uint8_t> v(raw);
    return juce::MidiMessage(v.data(), static_cast<int>(v.size()));
}

const juce::MidiMessage marker = bytes({0x8F, 0x7F, 0x7F});

// The product id is split into two 7-bit halves, because data bytes inside a system exclusive
// message must stay below 0x80. 108 gives 00 6C, and 200 gives 01 48 (1 * 128 + 72).
juce::MidiMessage startFor(int pid)
{
    return bytes({0xF0, 0x1D, 0x03, std::uint8_t(pid >> 7), std::uint8_t(pid & 0x7F), 0x00, 0x00,
                  0x7F, 0xF7});
}

// The whole transfer as the program sends it: 40 messages.
Messages transfer(int pid, const Block& block)
{
    // The tests edit transfers by index, so this layout must hold: 0 is the opening marker, 1 the
    // start, 2 to 37 the 36 block bytes, 38 the closing marker and 39 the end message.
    Messages m{marker, startFor(pid)};
    // One block byte becomes one note-on on channel 16 (status 9F), with the high nibble as note
    // and the low nibble as velocity: 0x43 is sent as 9F 04 03. The cast to uint8 picks the JUCE
    // overload that takes a raw velocity instead of a float from 0 to 1.
    for (auto b : block)
        m.push_back(juce::MidiMessage::noteOn(16, b >> 4, std::uint8_t(b & 0x0F)));
    m.push_back(marker);
    m.push_back(bytes({0x9E, 0x7F, 0x7F}));
    return m;
}

// Every nibble value in both places, zero low nibbles (velocity 0) included.
Block sampleBlock()
{
    Block b{};
    // These values cover zero in either nibble and in both. Pairs such as 0x70 and 0x07 make a
    // decoder that swaps the nibbles fail the comparison.
    const std::uint8_t fixed[] = {0x00, 0xE0, 0x43, 0xFF, 0x0F, 0xF0, 0x70, 0x07};
    // Past the fixed bytes, the cast wraps the pattern at 256: index 8 gives 8 * 37 + 11 = 307,
    // stored as 51 (0x33).
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = i < std::size(fixed) ? fixed[i] : std::uint8_t(i * 37 + 11);
    return b;
}

// One hub with a single named port, the program's end of it and the emulated controller behind it.
// The hub is declared first because the other two members are initialised from it.
struct Rig
{
    explicit Rig(const juce::String& port = "Quilla 3 mini")
        : hub(EmulatedDevices::makeHub({port})), output(hub->openOutput(port)),
          controller(hub->findDevice<EmulatedController>(port))
    {
    }

    // The tests read the controller's state straight after this without waiting, so they count on
    // the device having handled a message by the time sendMessageNow returns.
    void send(const Messages& messages)
    {
        for (const auto& m : messages)
            output->sendMessageNow(m);
    }

    std::shared_ptr<VirtualMidiHub> hub;
    std::unique_ptr<MidiPorts::Output> output;
    std::shared_ptr<EmulatedController> controller;
};
} // namespace

TEST(EmulatedControllerTransfer, DecodesWellFormedTransfers)
{
    struct Case
    {
        const char* port;
        int pid;
    };
    // The last two ids belong to neither port's own product: 200 needs a nonzero upper half in the
    // start message, and 0 leaves both halves zero. The id reported must be the one sent, not one
    // derived from the port name.
    for (const auto& c : {Case{"Quilla 3 mini", 108}, Case{"Quilla 4 mini", 109},
                          Case{"Quilla 3 mini", 200}, Case{"Quilla 4 mini", 0}})
    {
        SCOPED_TRACE(c.port + juce::String(" / ") + juce::String(c.pid));
        Rig rig(c.port);
        // The controller is null when the port name yields no such device, so the test has to end
        // here before the pointer is used.
        ASSERT_NE(rig.controller, nullptr);
        rig.send(transfer(c.pid, sampleBlock()));

        EXPECT_FALSE(rig.controller->getFirstFault().has_value());
        EXPECT_EQ(rig.controller->getCompletedTransfers(), 1);
        EXPECT_EQ(rig.controller->getLastProductId(), c.pid);
        EXPECT_EQ(rig.controller->getLastBlock(), sampleBlock());
    }
}

TEST(EmulatedControllerTransfer, VelocityZeroNoteOnCarriesALowNibbleOfZero)
{
    Rig rig;
    // The block starts zeroed, so all 36 of its messages go out with velocity 0, not just the two
    // set below.
    Block block{};
    block[0] = 0x50; // 9F 05 00, which JUCE calls a note-off
    block[35] = 0x00;
    const auto messages = transfer(108, block);
    // Checks the premise: index 2 is the first block message, and JUCE's isNoteOn() is false for
    // velocity 0. A decoder that relied on isNoteOn() would refuse this valid transfer.
    ASSERT_FALSE(messages[2].isNoteOn());
    rig.send(messages);
    ASSERT_EQ(rig.controller->getCompletedTransfers(), 1);
    EXPECT_EQ((*rig.controller->getLastBlock())[0], 0x50);
}

TEST(EmulatedControllerTransfer, KeepsTheLastOfSeveralTransfers)
{
    Rig rig;
    Block second{};
    second.fill(0x21);
    rig.send(transfer(108, sampleBlock()));
    rig.send(transfer(109, second));
    // The count adds up over transfers, while block and product id are replaced by those of the
    // latest one.
    EXPECT_EQ(rig.controller->getCompletedTransfers(), 2);
    EXPECT_EQ(rig.controller->getLastBlock(), second);
    EXPECT_EQ(rig.controller->getLastProductId(), 109);
    EXPECT_FALSE(rig.controller->getFirstFault().has_value());
}

TEST(EmulatedControllerFaults, CatchesEachKindOfBrokenTransfer)
{
    using Edit = std::function<void(Messages&)>;
    // The index and the message are captured by value, since the returned edit is stored in the
    // table and runs long after this call has ended.
    auto replace = [](size_t at, juce::MidiMessage m) -> Edit
    { return [=](Messages& s) { s[at] = m; }; };
    struct Case
    {
        const char* what;
        Edit edit;
        int message;         // 1-based, where the fault is reported
        const char* mention; // part of the fault text
    };
    // A replaced message is reported at its index plus one. When a message is removed or added,
    // the fault shows where the sequence stops fitting: with 35 block bytes the closing marker
    // arrives as message 38, where the last block byte is due, and with 37 the extra byte arrives
    // as message 39, where the marker is due. A repeated start is message 3 and is refused for its
    // 9 bytes.
    const Case cases[] = {
        {"no opening marker", [](Messages& s) { s.erase(s.begin()); }, 1, "marker"},
        {"opening marker velocity 126", replace(0, bytes({0x8F, 0x7F, 0x7E})), 1, "marker"},
        {"start of another maker",
         replace(1, bytes({0xF0, 0x1E, 0x03, 0x00, 0x6C, 0x00, 0x00, 0x7F, 0xF7})), 2, "F0 1D 03"},
        {"start one byte short",
         replace(1, bytes({0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x00, 0xF7})), 2, "8 bytes"},
        {"start with the template's 01 left in",
         replace(1, bytes({0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x01, 0x7F, 0xF7})), 2, "00 00"},
        {"start ending 7E F7",
         replace(1, bytes({0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x00, 0x7E, 0xF7})), 2, "7F F7"},
        {"start sent twice", [](Messages& s) { s.insert(s.begin() + 1, s[1]); }, 3, "9 bytes"},
        {"block byte on channel 15", replace(7, bytes({0x9E, 0x01, 0x02})), 8, "9F"},
        {"block byte as note-off", replace(12, bytes({0x8F, 0x03, 0x04})), 13, "9F"},
        {"high nibble 16", replace(2, bytes({0x9F, 0x10, 0x00})), 3, "high nibble"},
        {"low nibble 16", replace(37, bytes({0x9F, 0x00, 0x10})), 38, "low nibble"},
        {"two-byte block message", replace(20, bytes({0x9F, 0x01})), 21, "2 bytes"},
        {"35 block bytes", [](Messages& s) { s.erase(s.begin() + 10); }, 38, "9F"},
        {"37 block bytes", [](Messages& s) { s.insert(s.begin() + 10, s[10]); }, 39, "marker"},
        {"no closing marker", [](Messages& s) { s.erase(s.begin() + 38); }, 39, "marker"},
        {"end velocity 126", replace(39, bytes({0x9E, 0x7F, 0x7E})), 40, "end message"},
        {"end on channel 16", replace(39, bytes({0x9F, 0x7F, 0x7F})), 40, "end message"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new rig for each case starts the message numbers and the first fault afresh, so no
        // case sees what an earlier one left behind.
        Rig rig;
        auto messages = transfer(108, sampleBlock());
        c.edit(messages);
        rig.send(messages);

        const auto fault = rig.controller->getFirstFault();
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->message, c.message);
        EXPECT_TRUE(fault->text.startsWith("message " + juce::String(c.message) + ": "))
            << fault->text;
        EXPECT_TRUE(fault->text.contains(c.mention)) << fault->text;
        // The messages after the fault were still sent, and they must not add up to a completed
        // transfer or leave a partly filled block to read.
        EXPECT_EQ(rig.controller->getCompletedTransfers(), 0);
        EXPECT_FALSE(rig.controller->getLastBlock().has_value());
    }
}

TEST(EmulatedControllerFaults, RecoversOnTheNextMarkerAndStart)
{
    struct Case
    {
        const char* what;
        Messages before; // a broken start, then the good transfer follows at once
        int faultAt;
    };
    auto good = transfer(109, sampleBlock());
    // Twelve messages are the marker, the start and 10 block bytes. The opening marker of the good
    // transfer is then the 13th message, where another block byte was due.
    Messages cutShort(good.begin(), good.begin() + 12); // a marker will break in
    // The note 0x20 is no nibble, so message 3 is the fault. The well-formed block message after
    // it must be ignored until a marker opens the next transfer.
    Messages badNibble{marker, startFor(109), bytes({0x9F, 0x20, 0x01}), bytes({0x9F, 0x01, 0x01})};
    Messages stray{bytes({0x90, 0x3C, 0x64})};
    for (const auto& c : {Case{"cut short by a new transfer", cutShort, 13},
                          Case{"bad nibble, rest ignored", badNibble, 3},
                          Case{"stray message between transfers", stray, 1}})
    {
        SCOPED_TRACE(c.what);
        Rig rig("Quilla 4 mini");
        rig.send(c.before);
        rig.send(good);
        // The good transfer that follows does not wipe out the fault: both the fault and the
        // completed transfer can be read afterwards.
        ASSERT_TRUE(rig.controller->getFirstFault().has_value());
        EXPECT_EQ(rig.controller->getFirstFault()->message, c.faultAt);
        EXPECT_EQ(rig.controller->getCompletedTransfers(), 1);
        EXPECT_EQ(rig.controller->getLastBlock(), sampleBlock());
    }
}

TEST(EmulatedControllerFaults, UpgradeRequestIsNoBrokenTransfer)
{
    Rig rig;
    // This differs from a start message in its seventh byte, 7F instead of 00. No block follows
    // it, so the controller must go back to expecting an opening marker, or the transfer sent next
    // would be reported as broken.
    rig.send({marker, bytes({0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x7F, 0x7F, 0xF7})});
    rig.send(transfer(108, sampleBlock()));
    EXPECT_FALSE(rig.controller->getFirstFault().has_value());
    EXPECT_EQ(rig.controller->getCompletedTransfers(), 1);
}

TEST(EmulatedControllerFaults, ClearForgetsFaultsAndTransfers)
{
    Rig rig;
    rig.send(transfer(108, sampleBlock()));
    // Adds a fault after the completed transfer, so that clear() has both kinds of state to
    // forget.
    rig.send({bytes({0x90, 0x3C, 0x64})});
    ASSERT_TRUE(rig.controller->getFirstFault().has_value());
    rig.controller->clear();
    EXPECT_FALSE(rig.controller->getFirstFault().has_value());
    EXPECT_EQ(rig.controller->getCompletedTransfers(), 0);
    EXPECT_FALSE(rig.controller->getLastBlock().has_value());
    // A count of 1 here shows that counting restarted from zero and that a cleared controller
    // accepts a new transfer at once.
    rig.send(transfer(108, sampleBlock()));
    EXPECT_EQ(rig.controller->getCompletedTransfers(), 1);
}
