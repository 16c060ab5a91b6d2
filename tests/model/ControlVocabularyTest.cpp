// Control modes, kinds and types with their texts; cid predicates and block offsets.
#include "model/ControlVocabulary.h"

#include <gtest/gtest.h>

namespace
{
// One expected mode. The protocol is 1 for HUI and 0 for Mackie Control, and the test below
// derives both isHUI() and isMackieControl() from it, so a row can't claim both or neither.
struct ModeRow
{
    int id;
    const char* name;
    const char* slug;
    int protocol;
};

// The slug can't be had by cutting the bracketed part off the name: id 2 is "Logic Pro (MCP)" but
// its slug is "Logic". A new mode therefore needs both texts spelled out here.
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

TEST(ControlModeTest, EveryModeHasItsNameSlugAndProtocolAndReadsBackFromItsSlug)
{
    for (const auto& row : modeRows)
    {
        SCOPED_TRACE(row.id);
        const ControlMode mode(row.id);
        EXPECT_EQ(mode.getName(), row.name);
        EXPECT_EQ(mode.getSlug(), row.slug);
        EXPECT_EQ(mode.getProtocol(), row.protocol);
        EXPECT_EQ(mode.isHUI(), row.protocol == 1);
        EXPECT_EQ(mode.isMackieControl(), row.protocol == 0);
        // Goes through the text constructor, which closes the round trip from id to slug and back.
        // Two modes with the same slug would fail here, since one text can give back just one id.
        EXPECT_EQ(ControlMode(juce::String(row.slug)).getId(), row.id);
        EXPECT_EQ(isUserDefined(mode), row.id == 6);
    }
}

// -1 and 11 lie directly outside the table's 0 to 10. An unknown id keeps its empty texts and
// doesn't become Cubase, whereas unknown text does, as the next test shows.
TEST(ControlModeTest, UnknownIdsHaveNoNameAndSpeakMackieControl)
{
    for (const int id : {-1, 11, 1000})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(ControlMode(id).getName(), "");
        EXPECT_EQ(ControlMode(id).getSlug(), "");
        EXPECT_TRUE(ControlMode(id).isMackieControl());
    }
}

TEST(ControlModeTest, TextIsTrimmedThenMatchedExactlyWithCubaseAsFallback)
{
    // " Pro Tools " loses its outer spaces and matches id 5, while "pro tools" differs in case and
    // falls back to 1. A part of a slug ("Ableton") or the full display name ("Nuendo (MCP)")
    // doesn't match either.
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
        EXPECT_EQ(ControlMode(juce::String(text)).getId(), id);
    }
}

// These defaults are the same values that unreadable text falls back to, so an object built from
// nothing and one built from unknown text agree.
TEST(ControlVocabularyTest, DefaultsAreCubaseButtonAndCc)
{
    EXPECT_EQ(ControlMode().getId(), ControlMode::Cubase);
    EXPECT_EQ(ControlKind().getId(), ControlKind::Button);
    EXPECT_EQ(MessageType().getId(), MessageType::CC);
    EXPECT_EQ(MessageType().getSlug(), "cc");
}

TEST(ControlKindTest, SlugsReadExactlyAndAnythingElseIsAButton)
{
    const std::pair<const char*, int> known[] = {
        {"piano", 0}, {"pedal-and-wheel", 1}, {"button", 2}, {"jog-wheel", 3}, {"fader", 4}};
    for (const auto& [slug, id] : known)
    {
        SCOPED_TRACE(slug);
        EXPECT_EQ(ControlKind(id).getSlug(), slug);
        EXPECT_EQ(ControlKind(juce::String(slug)).getId(), id);
    }
    // Unlike the mode's text, a kind's text isn't trimmed: " piano" with its leading space already
    // counts as unknown and gives a button.
    for (const char* text : {"", "Piano", " piano", "jog wheel", "knob"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(ControlKind(juce::String(text)).getId(), ControlKind::Button);
    }
    // Ids outside 0 to 4 give an empty slug instead of falling back. Writing such a slug and
    // reading it again gives Button, so the round trip holds for known ids alone.
    EXPECT_EQ(ControlKind(5).getSlug(), "");
    EXPECT_EQ(ControlKind(-1).getSlug(), "");
}

TEST(MessageTypeTest, SlugsReadExactlyAndAnythingElseIsCc)
{
    const std::pair<const char*, int> known[] = {
        {"cc", 0}, {"pitch", 1}, {"note", 2}, {"program", 3}};
    for (const auto& [slug, id] : known)
    {
        SCOPED_TRACE(slug);
        EXPECT_EQ(MessageType(id).getSlug(), slug);
        EXPECT_EQ(MessageType(juce::String(slug)).getId(), id);
    }
    // "pitch " fails on its trailing space and "Pitch" on its capital; both end as cc without any
    // sign that the text was not understood.
    for (const char* text : {"", "Pitch", "pitch ", "Pitch Bend", "sysex"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(MessageType(juce::String(text)).getId(), MessageType::CC);
    }
    EXPECT_EQ(MessageType(9).getSlug(), "");
}

// These texts are the property and node names inside the trees, so changing one makes trees that
// carry the old text look as if the property were missing. The channel is the one tag whose text,
// "chan", differs from its identifier.
TEST(TagsTest, IdentifiersCarryTheTreeTexts)
{
    const std::pair<juce::Identifier, const char*> tags[] = {
        {Tags::modes, "modes"},
        {Tags::mode, "mode"},
        {Tags::map, "map"},
        {Tags::name, "name"},
        {Tags::controls, "controls"},
        {Tags::id, "id"},
        {Tags::kind, "kind"},
        {Tags::type, "type"},
        {Tags::channel, "chan"},
        {Tags::value, "value"},
        {Tags::resolution, "resolution"},
        {Tags::curve, "curve"},
        {Tags::octave, "octave"},
        {Tags::transposition, "transposition"},
    };
    for (const auto& [identifier, text] : tags)
        EXPECT_EQ(identifier.toString(), text);
}

namespace
{
// What is expected for one cid. The offset is where the control's bytes begin in the parameter
// block, and a kind of -1 marks a cid that is no control.
struct CidRow
{
    int cid;
    bool leftRight, down, up, assignable, arpeggio, keys, button;
    int offset;
    int kind;
};

// Cids 2 and 3 share offset 5, so they share a record. Offset 0 belongs to cid 1 but is also the
// answer for unknown cids, so the offset can't tell whether a cid exists; the kind can.
const CidRow cidRows[] = {
    // cid, leftRight, down, up, assignable, arpeggio, keys, button, offset, kind
    {-3, false, false, false, false, false, false, false, 0, -1},
    {0, false, false, false, false, false, false, false, 0, -1},
    {1, true, false, false, false, false, false, true, 0, 2},
    {2, false, true, false, false, false, false, true, 5, 2},
    {3, false, false, true, false, false, false, true, 5, 2},
    {4, false, false, false, true, false, false, true, 10, 2},
    {5, false, false, false, true, false, false, true, 14, 2},
    {6, false, false, false, false, true, false, true, 18, 2},
    {7, false, false, false, false, false, true, false, 28, 0},
    {8, false, false, false, false, false, false, false, 0, -1},
};
} // namespace

TEST(CidTest, PredicatesOffsetsKindsAndNames)
{
    for (const auto& row : cidRows)
    {
        SCOPED_TRACE(row.cid);
        EXPECT_EQ(controlIsLeftRight(row.cid), row.leftRight);
        EXPECT_EQ(controlIsDown(row.cid), row.down);
        EXPECT_EQ(controlIsUp(row.cid), row.up);
        EXPECT_EQ(controlIsAssignable(row.cid), row.assignable);
        EXPECT_EQ(controlIsArpeggio(row.cid), row.arpeggio);
        EXPECT_EQ(controlIsKeys(row.cid), row.keys);
        EXPECT_EQ(controlIsButton(row.cid), row.button);
        EXPECT_EQ(recordOffset(row.cid), row.offset);
        EXPECT_EQ(kindForCid(row.cid), row.kind);
        // The names are indexed by cid minus one, so the range check has to come first: cid 0 or
        // -3 would wrap to a huge index when cast to size_t.
        if (inRange(row.cid, 1, numControls))
            EXPECT_EQ(controlTitle(row.cid), controlNames[(size_t)row.cid - 1].title);
        else
            EXPECT_EQ(controlTitle(row.cid), "");
    }
}

TEST(SelectableControlTest, EachHasItsRecordAndTheNameTheEditorShows)
{
    // Left and right both lead to cid 1, so going from a cid back to a selectable control is not
    // unique. Up is cid 3 and down is cid 2, the reverse of their order here.
    const std::tuple<SelectableControl, int, const char*> expected[] = {
        {SelectableControl::keys, 7, "Keys"},
        {SelectableControl::joystickLeft, 1, "Joystick left"},
        {SelectableControl::joystickRight, 1, "Joystick right"},
        {SelectableControl::joystickUp, 3, "Joystick up"},
        {SelectableControl::joystickDown, 2, "Joystick down"},
        {SelectableControl::joystickCentre, 4, "Joystick centre button"},
        {SelectableControl::sustainButton, 5, "Sustain button"},
        {SelectableControl::arpeggioButton, 6, "Arpeggio button"},
    };
    // Stops the test when a selectable control is added without a row here; the loop below would
    // otherwise pass without looking at it.
    ASSERT_EQ(std::size(expected), selectableControls.size());
    for (const auto& [control, cid, title] : expected)
    {
        EXPECT_EQ(cidOf(control), cid) << title;
        EXPECT_EQ(titleOf(control), title);
    }
    // The joystick's halves are parts of one control, which goes by its own name.
    EXPECT_EQ(controlTitle(1), "Joystick left/right");
}

// 11 and 14 are the high halves of the status bytes 0xB0 and 0xE0. The caller has to shift the
// byte first, since a whole 0xB0 gives -1, and so does 9, although MessageType has a note type.
TEST(NibbleTest, StatusNibblesAndRanges)
{
    EXPECT_EQ(messageTypeOf(messageKindOfNibble(11)), MessageType::CC);
    EXPECT_EQ(messageTypeOf(messageKindOfNibble(14)), MessageType::Pitch);
    for (const int other : {0, 9, 12, 0xB0, -1})
        EXPECT_EQ(messageTypeOf(messageKindOfNibble(other)), -1) << other;

    // Both ends belong to the range: 1 and 7 are inside, 0 and 8 are outside.
    EXPECT_TRUE(inRange(1, 1, 7));
    EXPECT_TRUE(inRange(7, 1, 7));
    EXPECT_FALSE(inRange(0, 1, 7));
    EXPECT_FALSE(inRange(8, 1, 7));
}
