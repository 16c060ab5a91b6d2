// The mapping value: what each edit writes into the parameter block and into the
// current map through the field table, copies and comparison.
#include "model/Mapping.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
constexpr int proTools = ControlMode::ProTools;
constexpr int userDefined = ControlMode::UserDefined;
constexpr int cubase = ControlMode::Cubase;

using F = ParameterBlock::Field;

struct WriteCase
{
    const char* what;
    int mode;
    F field;
    int cid;
    int pick;
    std::map<int, int> bytes; // offset -> value; every other byte stays untouched
    juce::Identifier property;
    juce::var value;
};

const juce::Identifier none;

// clang-format off
const WriteCase writeCases[] = {
    // message type: only User Defined writes the block; the status byte is shared by cids 2, 3
    {"cc for cid 1 in User Defined", userDefined, F::status, 1, 11, {{0, 0xB0}}, Tags::type, "cc"},
    {"pitch for cid 2 in User Defined", userDefined, F::status, 2, 14, {{5, 0xE0}}, Tags::type, "pitch"},
    {"pitch for cid 3 in User Defined", userDefined, F::status, 3, 14, {{5, 0xE0}}, Tags::type, "pitch"},
    {"pitch for cid 5 in User Defined", userDefined, F::status, 5, 14, {{14, 0xE0}}, Tags::type, "pitch"},
    {"unknown nibble in User Defined", userDefined, F::status, 1, 9, {{0, 0x90}}, Tags::type, ""},
    {"pitch for cid 1 in Cubase", cubase, F::status, 1, 14, {}, Tags::type, "pitch"},
    {"cc for cid 4 in Pro Tools", proTools, F::status, 4, 11, {}, Tags::type, "cc"},
    // channel: stored minus one, the keys in byte 28
    {"channel 5 for cid 1", userDefined, F::channel, 1, 5, {{1, 4}}, Tags::channel, 5},
    {"channel 5 for cid 3", userDefined, F::channel, 3, 5, {{6, 4}}, Tags::channel, 5},
    {"channel 16 for cid 4", cubase, F::channel, 4, 16, {{11, 15}}, Tags::channel, 16},
    {"channel 2 for cid 6", userDefined, F::channel, 6, 2, {{19, 1}}, Tags::channel, 2},
    {"channel 16 for the keys", userDefined, F::channel, 7, 16, {{28, 15}}, Tags::channel, 16},
    {"channel 257 keeps the low eight bits", userDefined, F::channel, 1, 257, {{1, 0}}, Tags::channel, 257},
    // value: offset + 2, joystick up offset + 3; the keys have none
    {"value of cid 1", userDefined, F::value, 1, 7, {{2, 7}}, Tags::value, 7},
    {"value of cid 2", userDefined, F::value, 2, 9, {{7, 9}}, Tags::value, 9},
    {"value of cid 3", userDefined, F::value, 3, 9, {{8, 9}}, Tags::value, 9},
    {"value of cid 4", proTools, F::value, 4, 100, {{12, 100}}, Tags::value, 100},
    {"value of cid 5", userDefined, F::value, 5, 127, {{16, 127}}, Tags::value, 127},
    {"value 300 keeps the low eight bits", userDefined, F::value, 4, 300, {{12, 44}}, Tags::value, 300},
    {"value of the keys changes nothing", userDefined, F::value, 7, 6, {}, none, {}},
    {"trigger of a joystick changes nothing", userDefined, F::trigger, 1, 1, {}, none, {}},
    // the keys' own fields
    {"octave", userDefined, F::octave, 7, 8, {{29, 8}}, Tags::octave, 8},
    {"transposition", userDefined, F::transposition, 7, 0, {{30, 0}}, Tags::transposition, 0},
    {"velocity curve", userDefined, F::curve, 7, 6, {{31, 6}}, Tags::curve, 6},
    // arpeggio button and assignable buttons: on/off and trigger live in the block alone
    {"resolution", userDefined, F::resolution, 6, 8, {{18, 8}}, Tags::resolution, 8},
    {"arpeggio on", userDefined, F::arpeggio, 6, 0, {{20, 1}}, none, {}},
    {"arpeggio off", userDefined, F::arpeggio, 6, 1, {{20, 2}}, none, {}},
    {"toggle for cid 4", userDefined, F::trigger, 4, 1, {{13, 1}}, none, {}},
    {"momentary for cid 5", userDefined, F::trigger, 5, 0, {{17, 0}}, none, {}},
};
// clang-format on

/** A User Defined mapping with every field the cases write set, the public way, to
    something other than the defaults. */
Mapping changedEverywhere()
{
    Mapping mapping;
    for (const int cid : {1, 2, 4, 5})
        mapping.set(F::status, cid, 0xC);
    for (const int cid : {1, 3, 4, 5, 6, 7})
        mapping.set(F::channel, cid, 13);
    for (const int cid : {1, 2, 3, 4, 5})
        mapping.set(F::value, cid, 99);
    mapping.set(F::trigger, 4, 0);
    mapping.set(F::trigger, 5, 1);
    mapping.set(F::resolution, 6, 3);
    mapping.set(F::arpeggio, 6, 0);
    mapping.set(F::octave, 7, 2);
    mapping.set(F::transposition, 7, 5);
    mapping.set(F::curve, 7, 2);
    return mapping;
}
} // namespace

TEST(MappingTest, EachEditWritesExactlyItsBytesAndItsProperty)
{
    const Mapping starts[] = {Mapping(), changedEverywhere()};
    for (const auto& c : writeCases)
    {
        SCOPED_TRACE(c.what);
        // Each byte the case writes held something else in one of the starts at
        // least, so that the write shows.
        for (const auto& [offset, value] : c.bytes)
            ASSERT_TRUE(starts[0].getBlock()[(size_t)offset] != value ||
                        starts[1].getBlock()[(size_t)offset] != value)
                << "byte " << offset;
    }

    for (const auto& start : starts)
        for (const auto& c : writeCases)
        {
            SCOPED_TRACE(c.what);
            auto mapping = start;
            mapping.setMode(c.mode);
            auto expected = mapping.getBlock();
            for (const auto& [offset, value] : c.bytes)
                expected[(size_t)offset] = static_cast<juce::uint8>(value);
            const auto nodeBefore = mapping.getCurrentMap().getControlById(c.cid).createCopy();

            mapping.set(c.field, c.cid, c.pick);

            for (int i = 0; i < ParameterBlock::size; ++i)
                EXPECT_EQ(mapping.getBlock()[(size_t)i], expected[(size_t)i]) << "byte " << i;
            const auto node = mapping.getCurrentMap().getControlById(c.cid);
            if (c.property.isValid())
            {
                EXPECT_EQ(node[c.property], c.value) << node[c.property].toString();
                auto rest = node.createCopy();
                if (nodeBefore.hasProperty(c.property))
                    rest.setProperty(c.property, nodeBefore[c.property], nullptr);
                else
                    rest.removeProperty(c.property, nullptr);
                EXPECT_TRUE(rest.isEquivalentTo(nodeBefore)) << "no other property changes";
            }
            else
            {
                EXPECT_TRUE(node.isEquivalentTo(nodeBefore)) << "the map is left alone";
            }
        }
}

TEST(MappingTest, EditsLandInTheCurrentModesMapOnly)
{
    Mapping mapping;
    mapping.setMode(cubase);
    mapping.set(F::channel, 4, 9);
    EXPECT_EQ(mapping.getCurrentMap().getControlById(4)[Tags::channel], juce::var(9));
    mapping.setMode(userDefined);
    EXPECT_EQ(mapping.getCurrentMap().getControlById(4)[Tags::channel], juce::var(1));
    EXPECT_EQ(ParameterBlock::channelOf(mapping.getBlock(), 4), 9) << "one block for every mode";
}

TEST(MappingTest, JoystickDownAndUpShareTypeAndChannel)
{
    Mapping mapping;
    const auto& block = mapping.getBlock();
    mapping.set(F::channel, 3, 5);
    EXPECT_EQ(ParameterBlock::channelOf(block, 2), 5);
    EXPECT_EQ(ParameterBlock::channelOf(block, 3), 5);

    mapping.set(F::status, 2, 14);
    EXPECT_EQ(nibbleOf(ParameterBlock::messageKindOf(block, 3)), 14);
    EXPECT_EQ(ParameterBlock::channelOf(block, 3), 5); // the channel stays in its own byte

    // Their values stay apart.
    mapping.set(F::value, 2, 30);
    EXPECT_EQ(ParameterBlock::valueOf(block, 2), 30);
    EXPECT_EQ(ParameterBlock::valueOf(block, 3), 1);
}

TEST(MappingTest, CopiesAreDeepAndCompareByContent)
{
    Mapping original;
    Mapping copy = original;
    EXPECT_TRUE(copy == original);

    copy.set(F::channel, 4, 3);
    EXPECT_FALSE(copy == original);
    EXPECT_EQ(original.getCurrentMap().getControlById(4)[Tags::channel], juce::var(1))
        << "the copy's maps are its own";
    EXPECT_EQ(ParameterBlock::channelOf(original.getBlock(), 4), 1);

    // Only the block differs, or only a map: either way they differ.
    Mapping blockOnly = original;
    blockOnly.set(F::trigger, 4, 1);
    EXPECT_FALSE(blockOnly == original);
    Mapping mapOnly = original;
    mapOnly.setMode(cubase);
    mapOnly.set(F::status, 1, 11);
    EXPECT_EQ(mapOnly.getBlock(), original.getBlock());
    mapOnly.setMode(userDefined);
    EXPECT_FALSE(mapOnly == original);

    // Assigning keeps the root of the maps and brings the content over.
    const auto root = original.getMaps();
    original = copy;
    EXPECT_EQ(original.getMaps(), root);
    EXPECT_TRUE(original == copy);
    EXPECT_EQ(ParameterBlock::channelOf(original.getBlock(), 4), 3);
}
