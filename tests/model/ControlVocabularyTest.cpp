// Control modes, kinds and types with their texts; cid predicates and block offsets.
#include "model/ControlVocabulary.h"

#include <gtest/gtest.h>

namespace
{
struct ModeRow
{
    int id;
    const char* name;
    const char* slug;
    int protocol;
};

const ModeRow modeRows[] = {
    {0, "Nuendo (MCP)", "Nuendo", 0},
    {1, "Cubase (MCP)", "Cubase", 0},
    {2, "Logic Pro (MCP)", "Logic", 0},
    {3, "Samplitude (MCP)", "Samplitude", 0},
    {4, "Ableton Live (MCP)", "Ableton Live", 0},
    {5, "Pro Tools (HUI)", "Pro Tools", 1},
    {6, "User Defined (MCP)", "User Defined", 0},
    {7, "Reaper (MCP)", "Reaper", 0},
    {8, "Studio One (MCP)", "Studio One", 0},
    {9, "Reason (MCP)", "Reason", 0},
    {10, "Bitwig (MCP)", "Bitwig", 0},
};
} // namespace

TEST(CtModeTest, EveryModeHasItsNameSlugAndProtocolAndReadsBackFromItsSlug)
{
    for (const auto& row : modeRows)
    {
        SCOPED_TRACE(row.id);
        const CtMode mode(row.id);
        EXPECT_EQ(mode.getName(), row.name);
        EXPECT_EQ(mode.getSlug(), row.slug);
        EXPECT_EQ(mode.getProtocol(), row.protocol);
        EXPECT_EQ(mode.isHUI(), row.protocol == 1);
        EXPECT_EQ(mode.isMack(), row.protocol == 0);
        EXPECT_EQ(CtMode(juce::String(row.slug)).getType(), row.id);
        EXPECT_EQ(isUsdf(mode), row.id == 6);
    }
}

TEST(CtModeTest, UnknownIdsHaveNoNameAndSpeakMackieControl)
{
    for (const int id : {-1, 11, 1000})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(CtMode(id).getName(), "");
        EXPECT_EQ(CtMode(id).getSlug(), "");
        EXPECT_TRUE(CtMode(id).isMack());
    }
}

TEST(CtModeTest, TextIsTrimmedThenMatchedExactlyWithCubaseAsFallback)
{
    const std::pair<const char*, int> cases[] = {
        {" Pro Tools ", 5},
        {"Pro Tools\t", 5},
        {"\nUser Defined", 6},
        {"pro tools", 1},
        {"PRO TOOLS", 1},
        {"ProTools", 1},
        {"", 1},
        {"Ableton", 1},
        {"Nuendo (MCP)", 1},
        {"Studio One", 8},
        {"Bitwig ", 10},
    };
    for (const auto& [text, id] : cases)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(CtMode(juce::String(text)).getType(), id);
    }
}

TEST(CtVocabularyTest, DefaultsAreCubaseButtonAndCc)
{
    EXPECT_EQ(CtMode().getType(), CtMode::Cubase);
    EXPECT_EQ(CtKind().getType(), CtKind::Button);
    EXPECT_EQ(CtType().getType(), CtType::CC);
    EXPECT_EQ(CtType().getSlug(), "cc");
}

TEST(CtKindTest, SlugsReadExactlyAndAnythingElseIsAButton)
{
    const std::pair<const char*, int> known[] = {
        {"piano", 0}, {"pedal-and-wheel", 1}, {"button", 2}, {"jog-wheel", 3}, {"fader", 4}};
    for (const auto& [slug, id] : known)
    {
        SCOPED_TRACE(slug);
        EXPECT_EQ(CtKind(id).getSlug(), slug);
        EXPECT_EQ(CtKind(juce::String(slug)).getType(), id);
    }
    for (const char* text : {"", "Piano", " piano", "jog wheel", "knob"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(CtKind(juce::String(text)).getType(), CtKind::Button);
    }
    EXPECT_EQ(CtKind(5).getSlug(), "");
    EXPECT_EQ(CtKind(-1).getSlug(), "");
}

TEST(CtTypeTest, SlugsReadExactlyAndAnythingElseIsCc)
{
    const std::pair<const char*, int> known[] = {
        {"cc", 0}, {"pitch", 1}, {"note", 2}, {"program", 3}};
    for (const auto& [slug, id] : known)
    {
        SCOPED_TRACE(slug);
        EXPECT_EQ(CtType(id).getSlug(), slug);
        EXPECT_EQ(CtType(juce::String(slug)).getType(), id);
    }
    for (const char* text : {"", "Pitch", "pitch ", "Pitch Bend", "sysex"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(CtType(juce::String(text)).getType(), CtType::CC);
    }
    EXPECT_EQ(CtType(9).getSlug(), "");
}

TEST(TagsTest, IdentifiersCarryTheTreeTexts)
{
    const std::pair<juce::Identifier, const char*> tags[] = {
        {Tags::modes, "modes"},       {Tags::mode, "mode"},
        {Tags::map, "map"},           {Tags::name, "name"},
        {Tags::controls, "controls"}, {Tags::id, "id"},
        {Tags::kind, "kind"},         {Tags::type, "type"},
        {Tags::chan, "chan"},         {Tags::value, "value"},
        {Tags::reso, "resolution"},   {Tags::cvva, "curve"},
        {Tags::ocva, "octave"},       {Tags::tranva, "transposition"},
    };
    for (const auto& [identifier, text] : tags)
        EXPECT_EQ(identifier.toString(), text);
}

namespace
{
struct CidRow
{
    int cid;
    bool lfOrRt, down, up, common, arpe, piano, button;
    int aid;
    int kind;
    int index;
};

const CidRow cidRows[] = {
    // cid   lr     down   up     common arpe   piano  button aid kind index
    {-3, false, false, false, false, false, false, false, 0, -1, -1},
    {0, false, false, false, false, false, false, false, 0, -1, -1},
    {1, true, false, false, false, false, false, true, 0, 2, 0},
    {2, false, true, false, false, false, false, true, 5, 2, 1},
    {3, false, false, true, false, false, false, true, 5, 2, 2},
    {4, false, false, false, true, false, false, true, 10, 2, 3},
    {5, false, false, false, true, false, false, true, 14, 2, 4},
    {6, false, false, false, false, true, false, true, 18, 2, 5},
    {7, false, false, false, false, false, true, false, 28, 0, -1},
    {8, false, false, false, false, false, false, false, 0, -1, -1},
};
} // namespace

TEST(CidTest, PredicatesOffsetsKindsAndIndexes)
{
    for (const auto& row : cidRows)
    {
        SCOPED_TRACE(row.cid);
        EXPECT_EQ(controlIsLfOrRt(row.cid), row.lfOrRt);
        EXPECT_EQ(controlIsDown(row.cid), row.down);
        EXPECT_EQ(controlIsUp(row.cid), row.up);
        EXPECT_EQ(controlIsCommon(row.cid), row.common);
        EXPECT_EQ(controlIsArpe(row.cid), row.arpe);
        EXPECT_EQ(controlIsPiano(row.cid), row.piano);
        EXPECT_EQ(controlIsButton(row.cid), row.button);
        EXPECT_FALSE(controlIsPedalOrWheel(row.cid));
        EXPECT_FALSE(controlIsKnob(row.cid));
        EXPECT_FALSE(controlIsFader(row.cid));
        EXPECT_EQ(mappCid2Ind(row.cid), row.aid);
        EXPECT_EQ(mappCid2Aid(row.cid), row.aid);
        EXPECT_EQ(cid2aid(row.cid), row.aid);
        EXPECT_EQ(Defa::kindForCid(row.cid), row.kind);
        EXPECT_EQ(Defa::indexForId(row.cid), row.index);
    }
}

TEST(NibbleTest, StatusNibblesBytesAndRanges)
{
    EXPECT_EQ(ty2sel(11), 0);
    EXPECT_EQ(ty2sel(14), 1);
    for (const int other : {0, 9, 12, 0xB0, -1})
        EXPECT_EQ(ty2sel(other), 9) << other;

    const std::tuple<int, int, int> splits[] = {
        {0xE0, 14, 0}, {0xB5, 11, 5}, {0x0F, 0, 15}, {0x1FF, 15, 15}};
    for (const auto& [byte, high, low] : splits)
    {
        int h = -1, l = -1;
        splitValue(byte, h, l);
        EXPECT_EQ(h, high) << byte;
        EXPECT_EQ(l, low) << byte;
        EXPECT_EQ(getLo4(byte), low) << byte;
    }

    EXPECT_TRUE(inRange(1, 1, 7));
    EXPECT_TRUE(inRange(7, 1, 7));
    EXPECT_FALSE(inRange(0, 1, 7));
    EXPECT_FALSE(inRange(8, 1, 7));
}
