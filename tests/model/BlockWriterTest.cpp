// What each edit writes into the parameter block, and what it hands back for the
// control node.
#include "BlockGuard.h"

#include "model/BlockWriter.h"

#include <functional>
#include <map>

using BlockWriterTest = BlockGuard;
using BlockWriter::FieldWrite;

namespace
{
constexpr int pt = CtMode::ProTools;
constexpr int usdf = CtMode::UserDefined;
constexpr int cubase = CtMode::Cubase;
// No case below expects 0xAA, so a byte that was written can't be mistaken for one that was left
// alone.
constexpr juce::uint8 background = 0xAA;

// One row of the table: an edit, the bytes it must change and the property and value it must hand
// back. The edit is stored as a function because it has to run after the test has filled the
// block, not while the table is being built.
struct WriteCase
{
    const char* what;
    std::function<FieldWrite()> write;
    std::map<int, int> bytes; // offset -> value; every other byte stays untouched
    juce::Identifier property;
    juce::var value;
};

// The null identifier, expected from the arpeggio and trigger edits: they hand back a value but
// name no property for it.
const juce::Identifier none;

// A message type goes into the high nibble, so 11 becomes 0xB0; outside User Defined the property
// still comes back though no byte changes. Truncation affects the byte but not the returned value:
// channel 257 is stored as 256, whose low eight bits are 0, and value 300 (0x12C) is stored as
// 0x2C, which is 44. The arpeggio edit maps its argument 0 to 1 and 1 to 2, and returns the mapped
// number.
const WriteCase writeCases[] = {
    // message type: only User Defined writes the block; the status byte is shared by cids 2, 3
    {"cc for cid 1 in User Defined",
     [] { return BlockWriter::setMsgType(usdf, 1, 11); },
     {{0, 0xB0}},
     Tags::type,
     "cc"},
    {"pitch for cid 2 in User Defined",
     [] { return BlockWriter::setMsgType(usdf, 2, 14); },
     {{5, 0xE0}},
     Tags::type,
     "pitch"},
    {"pitch for cid 3 in User Defined",
     [] { return BlockWriter::setMsgType(usdf, 3, 14); },
     {{5, 0xE0}},
     Tags::type,
     "pitch"},
    {"pitch for cid 5 in User Defined",
     [] { return BlockWriter::setMsgType(usdf, 5, 14); },
     {{14, 0xE0}},
     Tags::type,
     "pitch"},
    {"unknown nibble in User Defined",
     [] { return BlockWriter::setMsgType(usdf, 1, 9); },
     {{0, 0x90}},
     Tags::type,
     ""},
    {"pitch for cid 1 in Cubase",
     [] { return BlockWriter::setMsgType(cubase, 1, 14); },
     {},
     Tags::type,
     "pitch"},
    {"cc for cid 4 in Pro Tools",
     [] { return BlockWriter::setMsgType(pt, 4, 11); },
     {},
     Tags::type,
     "cc"},
    {"pitch for cid 2 in Reaper",
     [] { return BlockWriter::setMsgType(7, 2, 14); },
     {},
     Tags::type,
     "pitch"},
    // channel: stored minus one, the keys in byte 28
    {"channel 5 for cid 1", [] { return BlockWriter::setChan(1, 5); }, {{1, 4}}, Tags::chan, 5},
    {"channel 5 for cid 3", [] { return BlockWriter::setChan(3, 5); }, {{6, 4}}, Tags::chan, 5},
    {"channel 16 for cid 4",
     [] { return BlockWriter::setChan(4, 16); },
     {{11, 15}},
     Tags::chan,
     16},
    {"channel 2 for cid 6", [] { return BlockWriter::setChan(6, 2); }, {{19, 1}}, Tags::chan, 2},
    {"channel 16 for the keys",
     [] { return BlockWriter::setChan(7, 16); },
     {{28, 15}},
     Tags::chan,
     16},
    {"channel 257 keeps the low eight bits",
     [] { return BlockWriter::setChan(1, 257); },
     {{1, 0}},
     Tags::chan,
     257},
    // value: offset + 2, joystick up offset + 3, the keys' octave
    {"value of cid 1", [] { return BlockWriter::setValue(1, 7); }, {{2, 7}}, Tags::value, 7},
    {"value of cid 2", [] { return BlockWriter::setValue(2, 9); }, {{7, 9}}, Tags::value, 9},
    {"value of cid 3", [] { return BlockWriter::setValue(3, 9); }, {{8, 9}}, Tags::value, 9},
    {"value of cid 4", [] { return BlockWriter::setValue(4, 100); }, {{12, 100}}, Tags::value, 100},
    {"value of cid 5", [] { return BlockWriter::setValue(5, 127); }, {{16, 127}}, Tags::value, 127},
    {"value 300 keeps the low eight bits",
     [] { return BlockWriter::setValue(4, 300); },
     {{12, 44}},
     Tags::value,
     300},
    {"value of the keys is the octave",
     [] { return BlockWriter::setValue(7, 6); },
     {{29, 6}},
     Tags::ocva,
     6},
    // the keys' own fields
    {"octave", [] { return BlockWriter::setOcValue(7, 8); }, {{29, 8}}, Tags::ocva, 8},
    {"transposition", [] { return BlockWriter::setTranValue(7, 0); }, {{30, 0}}, Tags::tranva, 0},
    {"velocity curve", [] { return BlockWriter::setCvValue(7, 6); }, {{31, 6}}, Tags::cvva, 6},
    // arpeggio button and assignable buttons
    {"resolution", [] { return BlockWriter::setResoValue(6, 8); }, {{18, 8}}, Tags::reso, 8},
    {"arpeggio on", [] { return BlockWriter::setArpeValue(6, 0); }, {{20, 1}}, none, 1},
    {"arpeggio off", [] { return BlockWriter::setArpeValue(6, 1); }, {{20, 2}}, none, 2},
    {"toggle for cid 4", [] { return BlockWriter::setTrigValue(4, 1); }, {{13, 1}}, none, 1},
    {"momentary for cid 5", [] { return BlockWriter::setTrigValue(5, 0); }, {{17, 0}}, none, 0},
};
} // namespace

// Compares the whole block with an expected copy, so an edit that also touches a neighbouring byte
// fails, as does one that misses its own.
TEST_F(BlockWriterTest, EachEditWritesExactlyItsBytes)
{
    for (const auto& c : writeCases)
    {
        SCOPED_TRACE(c.what);
        // Refilled for each case, or bytes written by the previous one would show up as stray
        // writes here.
        fillBlock(background);
        Defa::Block expected;
        expected.fill(background);
        for (const auto& [offset, value] : c.bytes)
            expected[(size_t)offset] = static_cast<juce::uint8>(value);

        const auto written = c.write();

        // Going byte by byte lets a failure name the offset, which comparing the two arrays at
        // once would not.
        for (int i = 0; i < Defa::blockSize; ++i)
            EXPECT_EQ(Defa::_send[(size_t)i], expected[(size_t)i]) << "byte " << i;
        EXPECT_EQ(written.property, c.property);
        EXPECT_EQ(written.value, c.value) << written.value.toString();
    }
}

// Cids 2 and 3 have one status byte (5) and one channel byte (6) between them, so an edit through
// either must be visible through both. Setting channel 5 on cid 3 stores 4 in byte 6, and both
// readers add the one back.
TEST_F(BlockWriterTest, JoystickDownAndUpShareTypeAndChannel)
{
    BlockWriter::setChan(3, 5);
    EXPECT_EQ(Defa::getChan(usdf, 2), 5);
    EXPECT_EQ(Defa::getChan(usdf, 3), 5);

    BlockWriter::setMsgType(usdf, 2, 14);
    EXPECT_EQ(Defa::getMsgType(usdf, 3), 14);
    EXPECT_EQ(Defa::getChan(usdf, 3), 5); // the channel stays in its own byte

    // Their values stay apart.
    BlockWriter::setValue(2, 30);
    EXPECT_EQ(Defa::getMsVal(2), 30);
    // Still the default in byte 8: setting cid 2 wrote byte 7.
    EXPECT_EQ(Defa::getMsVal(3), 1);
}

// Checks that writers and readers agree on offsets and encoding: channel 16, for instance, is
// stored as 15 and must come back as 16.
TEST_F(BlockWriterTest, WritesReadBackThroughTheReaders)
{
    BlockWriter::setMsgType(usdf, 1, 11);
    BlockWriter::setChan(7, 16);
    BlockWriter::setCvValue(7, 3);
    BlockWriter::setTranValue(7, 2);
    // For the keys a value is the octave in byte 29, which is why the octave reader is used to
    // check it below.
    BlockWriter::setValue(7, 5);

    EXPECT_EQ(Defa::getMsgType(usdf, 1), 11);
    EXPECT_EQ(Defa::getChan(usdf, 7), 16);
    EXPECT_EQ(Defa::getCvValue(usdf, 7), 3);
    EXPECT_EQ(Defa::getTranValue(usdf, 7), 2);
    EXPECT_EQ(Defa::getOcValue(usdf, 7), 5);
}
