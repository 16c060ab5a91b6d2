// The parameter block's defaults, field readers, message-type conversions, value
// lists and the values a fresh map gives each control.
#include "BlockGuard.h"

#include "model/ParameterBlock.h"

#include <gtest/gtest.h>

using ParameterBlockTest = BlockGuard;

namespace
{
constexpr int pt = CtMode::ProTools;
constexpr int usdf = CtMode::UserDefined;
constexpr int cubase = CtMode::Cubase;

juce::StringArray texts(const auto& table)
{
    juce::StringArray result;
    for (const char* text : table)
        result.add(text);
    return result;
}
} // namespace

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
    ASSERT_EQ(std::size(bytes), (size_t)Defa::blockSize);
    for (const auto& [offset, value] : bytes)
    {
        EXPECT_EQ(Defa::_send0[(size_t)offset], value) << "byte " << offset;
        EXPECT_EQ(Defa::_send[(size_t)offset], value) << "byte " << offset;
    }
}

TEST_F(ParameterBlockTest, ResetBringsBackEveryByte)
{
    fillBlock(0x5A);
    Defa::resetBlock();
    EXPECT_EQ(Defa::_send, Defa::_send0);
}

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
    for (const int mode : {cubase, pt, usdf})
        for (const auto& row : rows)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " cid " << row.cid);
            EXPECT_EQ(Defa::getMsgType(mode, row.cid), row.msgType);
            EXPECT_EQ(Defa::getChan(mode, row.cid), row.chan);
            EXPECT_EQ(Defa::getMsVal(row.cid), row.msVal);
            EXPECT_EQ(Defa::getOcValue(mode, row.cid), row.octave);
            EXPECT_EQ(Defa::getTranValue(mode, row.cid), row.transposition);
            EXPECT_EQ(Defa::getCvValue(mode, row.cid), row.curve);
        }
}

TEST_F(ParameterBlockTest, ReadersTakeTheirOwnBitsAndBytes)
{
    fillBlock(0);
    auto& b = Defa::_send;
    b[0] = 0xB7;  // status nibble 11 with stray low bits
    b[1] = 0x3F;  // channel 16 with stray high bits
    b[7] = 21;    // joystick down's value
    b[8] = 42;    // joystick up's value
    b[18] = 0xE0; // arpeggio resolution byte is no status
    b[28] = 0x25; // keys: only the low four bits are the channel
    b[29] = 8;
    b[30] = 1;
    b[31] = 6;

    EXPECT_EQ(Defa::getMsgType(cubase, 1), 11);
    EXPECT_EQ(Defa::getChan(cubase, 1), 16);
    EXPECT_EQ(Defa::getMsVal(2), 21);
    EXPECT_EQ(Defa::getMsVal(3), 42);
    EXPECT_EQ(Defa::getMsgType(cubase, 6), 0);
    EXPECT_EQ(Defa::getMsgType(cubase, 7), 9);
    EXPECT_EQ(Defa::getChan(cubase, 7), 6);
    EXPECT_EQ(Defa::getOcValue(cubase, 7), 8);
    EXPECT_EQ(Defa::getTranValue(cubase, 7), 1);
    EXPECT_EQ(Defa::getCvValue(cubase, 7), 6);
    // The keys' fields belong to the keys alone.
    EXPECT_EQ(Defa::getOcValue(cubase, 6), 0);
    EXPECT_EQ(Defa::getCvValue(cubase, 1), 0);
    // A cid outside 1..7 reads the first record.
    for (const int cid : {0, 8, -2})
    {
        EXPECT_EQ(Defa::getMsgType(cubase, cid), 11) << cid;
        EXPECT_EQ(Defa::getChan(cubase, cid), 16) << cid;
    }
}

TEST_F(ParameterBlockTest, NamedFieldsLieWhereTheLayoutPutsThem)
{
    using F = Defa::Field;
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
        EXPECT_EQ(Defa::offsetOf(field, cid), offset);

        // The field's byte and no other, low eight bits only.
        fillBlock(0xAA);
        Defa::setField(field, cid, 0x105);
        EXPECT_EQ(Defa::getField(field, cid), 0x05);
        for (int i = 0; i < Defa::blockSize; ++i)
            EXPECT_EQ(Defa::_send[(size_t)i], i == offset ? 0x05 : 0xAA) << "byte " << i;
    }
}

TEST(MessageTypeTest, NibblesPositionsAndSlugs)
{
    const std::tuple<int, int, const char*> nibbles[] = {
        {11, 0, "cc"}, {14, 1, "pitch"}, {9, -1, ""}, {0, -1, ""}, {0xB0, -1, ""}};
    for (const auto& [nibble, position, slug] : nibbles)
    {
        SCOPED_TRACE(nibble);
        EXPECT_EQ(Defa::selForMsgType(nibble), position);
        EXPECT_EQ(Defa::getMstyStr(nibble), slug);
    }
    EXPECT_EQ(Defa::getMstyForSel(0), 11);
    EXPECT_EQ(Defa::getMstyForSel(1), 14);
    EXPECT_EQ(Defa::getMstyForSel(2), -1);
    EXPECT_EQ(Defa::getMstyForSel(-1), -1);
}

TEST(ValueListTest, ListsHoldTheirTextsInOrder)
{
    EXPECT_EQ(texts(Defa::_msgTypes), juce::StringArray({"CC", "Pitch Bend", "Note", "Program"}));
    EXPECT_EQ(texts(Defa::_arrTrig), juce::StringArray({"Momentary", "Toggle"}));
    EXPECT_EQ(texts(Defa::_arrReso), juce::StringArray({"1/32", "1/24", "1/16", "1/12", "1/8",
                                                        "1/6", "1/4", "1/2", "1/1"}));
    EXPECT_EQ(texts(Defa::_arrArpe), juce::StringArray({"On", "Off"}));
    const juce::StringArray shifts{"-4", "-3", "-2", "-1", "0", "+1", "+2", "+3", "+4"};
    EXPECT_EQ(texts(Defa::_arrOcta), shifts);
    EXPECT_EQ(texts(Defa::_arrTran), shifts);
    EXPECT_EQ(texts(Defa::_arrCurv), juce::StringArray({"Curve 1", "Curve 2", "Curve 3", "Curve 4",
                                                        "Curve 5", "Curve 6", "Curve 7"}));
    EXPECT_EQ(Defa::_msgTypeValues[0], 11);
    EXPECT_EQ(Defa::_msgTypeValues[1], 14);
}

TEST(ValueListTest, ProToolsOffersFiftyButtonValuesEveryOtherMode128)
{
    for (int mode = 0; mode < CtMode::numModes; ++mode)
        for (int kind = CtKind::Piano; kind <= CtKind::Fader; ++kind)
        {
            const int expected = mode != pt ? 128 : (kind == CtKind::Button ? 50 : 0);
            EXPECT_EQ(Defa::nSelsInFunc2(mode, kind), expected)
                << "mode " << mode << " kind " << kind;
        }
}

TEST(ValueListTest, EntryValuesAndTheirReverseLookup)
{
    for (const int kind : {CtKind::Button, CtKind::JogWheel, CtKind::Fader})
    {
        EXPECT_EQ(Defa::getValue2(cubase, kind, 93), 93);
        EXPECT_EQ(Defa::getValue(cubase, kind, 93), 93);
    }
    for (const int kind : {CtKind::Piano, CtKind::PedalAndWheel})
    {
        EXPECT_EQ(Defa::getValue2(cubase, kind, 93), 0);
        EXPECT_EQ(Defa::getValue(cubase, kind, 93), 0);
    }

    const std::tuple<int, int, int, int> lookups[] = {
        // mode, kind, value, entry
        {cubase, CtKind::Button, 64, 64},  {cubase, CtKind::Button, 127, 127},
        {cubase, CtKind::Button, 128, -1}, {pt, CtKind::Button, 49, 49},
        {pt, CtKind::Button, 50, -1}, // a Pro Tools value no entry offers
        {cubase, CtKind::Piano, 0, 0},     {cubase, CtKind::Piano, 5, -1},
        {pt, CtKind::Piano, 0, -1}, // no entries at all
    };
    for (const auto& [mode, kind, value, entry] : lookups)
        EXPECT_EQ(Defa::selForval2(mode, kind, value), entry)
            << "mode " << mode << " kind " << kind << " value " << value;
}

TEST_F(ParameterBlockTest, FactoryValuesByMode)
{
    const int userDefined[] = {0, 2, 1, 67, 64, 2, 0};
    const int proTools[] = {0, 5, 5, 10, 14, 18, 0};
    for (int cid = 1; cid <= 7; ++cid)
    {
        SCOPED_TRACE(cid);
        EXPECT_EQ(Defa::factoryValue(usdf, cid), userDefined[cid - 1]);
        EXPECT_EQ(Defa::factoryValue(pt, cid), proTools[cid - 1]);
        for (const int preset : {0, 1, 2, 3, 4, 7, 8, 9, 10})
            EXPECT_EQ(Defa::factoryValue(preset, cid), 0) << "mode " << preset;
    }

    // User Defined takes whatever the block holds at that moment.
    Defa::_send[8] = 99;
    Defa::_send[7] = 11;
    EXPECT_EQ(Defa::factoryValue(usdf, 3), 99);
    EXPECT_EQ(Defa::factoryValue(usdf, 2), 11);
    EXPECT_EQ(Defa::factoryValue(pt, 3), 5);
}
