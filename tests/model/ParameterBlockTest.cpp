// The parameter block's defaults, field readers, message-type conversions, value
// lists and the values a fresh map gives each control.
#include "BlockFixture.h"

#include "model/ParameterBlock.h"

#include <gtest/gtest.h>

using ParameterBlockTest = BlockFixture;

namespace
{
constexpr int proTools = ControlMode::ProTools;
constexpr int userDefined = ControlMode::UserDefined;
constexpr int cubase = ControlMode::Cubase;

// Turns a table of C strings into one StringArray, so that a single EXPECT_EQ checks length, order
// and spelling together. The auto parameter accepts arrays of differing lengths.
juce::StringArray texts(const auto& table)
{
    juce::StringArray result;
    for (const char* text : table)
        result.add(text);
    return result;
}
} // namespace

// Lists the offsets 0 to 35 once each, so a change to a default byte shows up here with its
// offset.
TEST_F(ParameterBlockTest, DefaultsByteForByte)
{
    const std::pair<int, int> bytes[] = {
        {0, 0xE0},  {1, 0},  {2, 0},   {3, 0},  {4, 0},           // joystick left/right
        {5, 0xB0},  {6, 0},  {7, 2},   {8, 1},  {9, 0},           // joystick down and up
        {10, 0xB0}, {11, 0}, {12, 67}, {13, 0},                   // first button
        {14, 0xB0}, {15, 0}, {16, 64}, {17, 0},                   // second button
        {18, 1},    {19, 0}, {20, 2},  {21, 0}, {22, 0}, {23, 0}, // arpeggio 1/24, Off
        {24, 0},    {25, 0}, {26, 0},  {27, 0},                   //
        {28, 0},    {29, 4}, {30, 4},  {31, 0},                   // keys: ch 1, octave 0, ...
        {32, 0},    {33, 0}, {34, 0},  {35, 0},
    };
    // Has to hold before the loop indexes the block: with a smaller block the last offsets would
    // lie past its end, and with a larger one the new bytes would go unchecked.
    ASSERT_EQ(std::size(bytes), (size_t)ParameterBlock::size);
    for (const auto& [offset, value] : bytes)
    {
        EXPECT_EQ(ParameterBlock::defaultBlock[(size_t)offset], value) << "byte " << offset;
    }
}

// The expected numbers follow from the default bytes. For cid 1, status 0xE0 gives nibble 14 and
// channel byte 0 gives channel 1. Cids 2 and 3 share status and channel but read their values from
// bytes 7 and 8, hence 2 and 1.
TEST_F(ParameterBlockTest, ReadersOnTheDefaults)
{
    struct Row
    {
        int cid, msgType, chan, msVal, octave, transposition, curve;
    };
    const Row rows[] = {
        {1, 14, 1, 0, 0, 0, 0},  {2, 11, 1, 2, 0, 0, 0},  {3, 11, 1, 1, 0, 0, 0},
        {4, 11, 1, 67, 0, 0, 0}, {5, 11, 1, 64, 0, 0, 0}, {6, 0, 1, 2, 0, 0, 0},
        {7, 9, 1, 4, 4, 4, 0},
    };
    using ParameterBlock::Field;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "cid " << row.cid);
        EXPECT_EQ(nibbleOf(ParameterBlock::messageKindOf(block, row.cid)), row.msgType);
        EXPECT_EQ(ParameterBlock::channelOf(block, row.cid), row.chan);
        EXPECT_EQ(ParameterBlock::valueOf(block, row.cid), row.msVal);
        // Only the keys have these three fields; the zeros in the other rows are fillers that are
        // not compared. Octave and transposition both default to 4, so it takes the different
        // bytes of the next test to tell them apart.
        if (row.cid == 7)
        {
            EXPECT_EQ(ParameterBlock::fieldByte(block, Field::octave, 7), row.octave);
            EXPECT_EQ(ParameterBlock::fieldByte(block, Field::transposition, 7), row.transposition);
            EXPECT_EQ(ParameterBlock::fieldByte(block, Field::curve, 7), row.curve);
        }
    }
}

// Starts from zeros and plants different numbers, so a reader that takes a neighbouring byte or
// keeps stray bits returns something other than expected.
TEST_F(ParameterBlockTest, ReadersTakeTheirOwnBitsAndBytes)
{
    fillBlock(0);
    auto& b = block;
    // 0xB7 shifted down by four is 11; the low 7 must vanish.
    b[0] = 0xB7;  // status nibble 11 with stray low bits
    // 0x3F masked to four bits is 15, and channels count from 1, so the reader returns 16.
    b[1] = 0x3F;  // channel 16 with stray high bits
    b[7] = 21;    // joystick down's value
    b[8] = 42;    // joystick up's value
    // Read as a status this byte would give nibble 14, yet cid 6 must report 0.
    b[18] = 0xE0; // arpeggio resolution byte is no status
    // 0x25 masked is 5, which reads as channel 6.
    b[28] = 0x25; // keys: only the low four bits are the channel
    b[29] = 8;
    b[30] = 1;
    b[31] = 6;

    using ParameterBlock::Field;
    EXPECT_EQ(nibbleOf(ParameterBlock::messageKindOf(block, 1)), 11);
    EXPECT_EQ(ParameterBlock::channelOf(block, 1), 16);
    EXPECT_EQ(ParameterBlock::valueOf(block, 2), 21);
    EXPECT_EQ(ParameterBlock::valueOf(block, 3), 42);
    EXPECT_EQ(nibbleOf(ParameterBlock::messageKindOf(block, 6)), 0);
    // No planted byte has 9 in its high nibble: the note kind comes from the control itself, not
    // from the block.
    EXPECT_EQ(nibbleOf(ParameterBlock::messageKindOf(block, 7)), 9);
    EXPECT_EQ(ParameterBlock::channelOf(block, 7), 6);
    EXPECT_EQ(ParameterBlock::fieldByte(block, Field::octave, 7), 8);
    EXPECT_EQ(ParameterBlock::fieldByte(block, Field::transposition, 7), 1);
    EXPECT_EQ(ParameterBlock::fieldByte(block, Field::curve, 7), 6);
    // A cid outside 1..7 reads the first record.
    for (const int cid : {0, 8, -2})
    {
        // The 11 can come only from byte 0 and the 16 below only from byte 1, which shows that the
        // fallback is the first record.
        EXPECT_EQ(nibbleOf(ParameterBlock::messageKindOf(block, cid)), 11) << cid;
        EXPECT_EQ(ParameterBlock::channelOf(block, cid), 16) << cid;
    }
}

// Pins each field to its offset. Cids 2 and 3 name the same status and channel bytes, 5 and 6, so
// writing either for one of them changes the other as well; only their value bytes differ.
TEST_F(ParameterBlockTest, NamedFieldsLieWhereTheLayoutPutsThem)
{
    using F = ParameterBlock::Field;
    const std::tuple<F, int, int> fields[] = {
        {F::status, 1, 0},   {F::channel, 1, 1},        {F::value, 1, 2},
        {F::status, 2, 5},   {F::channel, 2, 6},        {F::value, 2, 7},
        {F::status, 3, 5},   {F::channel, 3, 6},        {F::value, 3, 8},
        {F::status, 4, 10},  {F::channel, 4, 11},       {F::value, 4, 12},
        {F::trigger, 4, 13}, {F::status, 5, 14},        {F::channel, 5, 15},
        {F::value, 5, 16},   {F::trigger, 5, 17},       {F::resolution, 6, 18},
        {F::channel, 6, 19}, {F::arpeggio, 6, 20},      {F::channel, 7, 28},
        {F::octave, 7, 29},  {F::transposition, 7, 30}, {F::curve, 7, 31},
    };
    for (const auto& [field, cid, offset] : fields)
    {
        SCOPED_TRACE(testing::Message() << "field " << static_cast<int>(field) << " cid " << cid);
        EXPECT_EQ(ParameterBlock::offsetOf(field, cid), offset);
        // Ends the whole test at a missing row, before fieldByte is asked for a field that has
        // none.
        ASSERT_NE(ParameterBlock::rowOf(field, cid), nullptr);

        // The field's byte and no other.
        fillBlock(0xAA);
        // Any other offset would return the 0xAA background. The result is the raw byte even for a
        // channel: 0x05 stays 5 here, where channelOf would make it 6.
        block[(size_t)offset] = 0x05;
        EXPECT_EQ(ParameterBlock::fieldByte(block, field, cid), 0x05);
    }

    // A field the control does not have has no row.
    for (const auto& [field, cid] : {std::pair{F::trigger, 1},
                                     {F::octave, 6},
                                     {F::status, 7},
                                     {F::value, 6},
                                     {F::channel, 0},
                                     {F::curve, 8}})
        EXPECT_EQ(ParameterBlock::rowOf(field, cid), nullptr)
            << "field " << static_cast<int>(field) << " cid " << cid;
}

// Position and slug exist only for the kinds that can be chosen as a type. Nibble 9, which the
// keys report, has neither, and 0xB0 fails because the function wants the nibble 11, not the whole
// status byte.
TEST(MessageTypeTest, NibblesPositionsAndSlugs)
{
    const std::tuple<int, int, const char*> nibbles[] = {
        {11, 0, "cc"}, {14, 1, "pitch"}, {9, -1, ""}, {0, -1, ""}, {0xB0, -1, ""}};
    for (const auto& [nibble, position, slug] : nibbles)
    {
        SCOPED_TRACE(nibble);
        EXPECT_EQ(messageTypeOf(messageKindOfNibble(nibble)), position);
        EXPECT_EQ(typeSlugOf(messageKindOfNibble(nibble)), slug);
    }
}

// Order matters because the block stores positions: the default resolution byte 1 stands for 1/24,
// the second entry.
TEST(ValueListTest, ListsHoldTheirTextsInOrder)
{
    EXPECT_EQ(texts(ParameterBlock::messageTypeNames),
              juce::StringArray({"CC", "Pitch Bend", "Note", "Program"}));
    EXPECT_EQ(texts(ParameterBlock::triggerModes), juce::StringArray({"Momentary", "Toggle"}));
    EXPECT_EQ(
        texts(ParameterBlock::resolutions),
        juce::StringArray({"1/32", "1/24", "1/16", "1/12", "1/8", "1/6", "1/4", "1/2", "1/1"}));
    EXPECT_EQ(texts(ParameterBlock::arpeggioStates), juce::StringArray({"On", "Off"}));
    // The shift is the position minus 4, so the default byte 4 selects "0" in both lists.
    const juce::StringArray shifts{"-4", "-3", "-2", "-1", "0", "+1", "+2", "+3", "+4"};
    EXPECT_EQ(texts(ParameterBlock::octaves), shifts);
    EXPECT_EQ(texts(ParameterBlock::transpositions), shifts);
    EXPECT_EQ(texts(ParameterBlock::velocityCurves),
              juce::StringArray(
                  {"Curve 1", "Curve 2", "Curve 3", "Curve 4", "Curve 5", "Curve 6", "Curve 7"}));
    // Positions 0 and 1 must agree with the first two names above and with what messageTypeOf
    // returns for nibbles 11 and 14.
    EXPECT_EQ(nibbleOf(typedMessageKinds[0].kind), 11);
    EXPECT_EQ(nibbleOf(typedMessageKinds[1].kind), 14);
}

// The number of entries depends on the kind of control only in Pro Tools, where kinds other than
// buttons get an empty list. The inner loop counts through the kinds from Piano to Fader as
// consecutive integers.
TEST(ValueListTest, ProToolsOffersFiftyButtonValuesEveryOtherMode128)
{
    for (int mode = 0; mode < ControlMode::numModes; ++mode)
        for (int kind = ControlKind::Piano; kind <= ControlKind::Fader; ++kind)
        {
            const int expected = mode != proTools ? 128 : (kind == ControlKind::Button ? 50 : 0);
            EXPECT_EQ(ParameterBlock::numValueEntries(mode, kind), expected)
                << "mode " << mode << " kind " << kind;
        }
}

TEST(ValueListTest, EntryValuesAndTheirReverseLookup)
{
    // For these kinds the entry number is itself the value; for the two below, each entry stands
    // for 0.
    for (const int kind : {ControlKind::Button, ControlKind::JogWheel, ControlKind::Fader})
        EXPECT_EQ(ParameterBlock::valueOfEntry(kind, 93), 93);
    for (const int kind : {ControlKind::Piano, ControlKind::PedalAndWheel})
        EXPECT_EQ(ParameterBlock::valueOfEntry(kind, 93), 0);

    // The lookup is limited by numValueEntries: 127 is the last of 128 entries and 49 the last of
    // 50, so 128 and 50 give -1. All Cubase piano entries mean 0, so value 0 finds the first of
    // them and 5 finds none.
    const std::tuple<int, int, int, int> lookups[] = {
        // mode, kind, value, entry
        {cubase, ControlKind::Button, 64, 64},   {cubase, ControlKind::Button, 127, 127},
        {cubase, ControlKind::Button, 128, -1},  {proTools, ControlKind::Button, 49, 49},
        {proTools, ControlKind::Button, 50, -1}, // a Pro Tools value no entry offers
        {cubase, ControlKind::Piano, 0, 0},      {cubase, ControlKind::Piano, 5, -1},
        {proTools, ControlKind::Piano, 0, -1}, // no entries at all
    };
    for (const auto& [mode, kind, value, entry] : lookups)
        EXPECT_EQ(ParameterBlock::entryOfValue(mode, kind, value), entry)
            << "mode " << mode << " kind " << kind << " value " << value;
}

TEST_F(ParameterBlockTest, FactoryValuesByMode)
{
    // Cids 1 to 6 give what valueOf reads from the default block. The keys give 0 here, although
    // valueOf returns 4 for them.
    const int userDefinedValues[] = {0, 2, 1, 67, 64, 2, 0};
    const int proToolsValues[] = {0, 5, 5, 10, 14, 18, 0};
    for (int cid = 1; cid <= 7; ++cid)
    {
        SCOPED_TRACE(cid);
        EXPECT_EQ(ParameterBlock::factoryValue(userDefined, cid, block),
                  userDefinedValues[cid - 1]);
        EXPECT_EQ(ParameterBlock::factoryValue(proTools, cid, block), proToolsValues[cid - 1]);
        // These modes ignore the block: cid 4 gives 0 although its value byte holds 67.
        for (const int preset : {0, 1, 2, 3, 4, 7, 8, 9, 10})
            EXPECT_EQ(ParameterBlock::factoryValue(preset, cid, block), 0) << "mode " << preset;
    }

    // User Defined takes whatever the block it is given holds.
    block[8] = 99;
    // Bytes 8 and 7 are the two values of the shared joystick record; different numbers reveal a
    // swap of cids 3 and 2.
    block[7] = 11;
    EXPECT_EQ(ParameterBlock::factoryValue(userDefined, 3, block), 99);
    EXPECT_EQ(ParameterBlock::factoryValue(userDefined, 2, block), 11);
    // Still 5 with 99 in the block, so the Pro Tools values do not come from it.
    EXPECT_EQ(ParameterBlock::factoryValue(proTools, 3, block), 5);
}
