// Names, slugs and text conversions of the control vocabulary; cid predicates and
// block offsets.
#include "model/ControlVocabulary.h"

namespace
{
// Translates between the ids, slugs and display names of modes, control kinds and message types,
// and answers questions about control ids. Ids index the tables directly, so a row's position is
// its meaning. Going from id to text, an id out of range gives an empty string; going from text to
// id, unknown text falls back to a default. Two compile-time checks guard the tables whose order
// other functions rely on.
constexpr std::array<const char*, ControlMode::numModes> modeNames{
    "Nuendo (MCP)",       "Cubase (MCP)",    "Logic Pro (MCP)",    "Samplitude (MCP)",
    "Ableton Live (MCP)", "Pro Tools (HUI)", "User Defined (MCP)", "Reaper (MCP)",
    "Studio One (MCP)",   "Reason (MCP)",    "Bitwig (MCP)"};

// Rows must stay in the same order as modeNames, since one mode id indexes both.
constexpr std::array<const char*, ControlMode::numModes> modeSlugs{
    "Nuendo",       "Cubase", "Logic",      "Samplitude", "Ableton Live", "Pro Tools",
    "User Defined", "Reaper", "Studio One", "Reason",     "Bitwig"};

constexpr std::array<const char*, 5> kindSlugs{"piano", "pedal-and-wheel", "button", "jog-wheel",
                                               "fader"};
constexpr std::array<const char*, 4> typeSlugs{"cc", "pitch", "note", "program"};

// The range check comes before the cast to size_t, so a negative id such as -1 gives an empty
// string instead of a huge index.
template <size_t N> juce::String rowOrEmpty(const std::array<const char*, N>& table, int index)
{
    return inRange(index, 0, static_cast<int>(N) - 1) ? juce::String(table[(size_t)index])
                                                      : juce::String();
}
} // namespace

//==============================================================================
// ControlMode

juce::String ControlMode::nameOf(int modeId)
{
    return rowOrEmpty(modeNames, modeId);
}

juce::String ControlMode::slugOf(int modeId)
{
    return rowOrEmpty(modeSlugs, modeId);
}

int ControlMode::idOfSlug(const juce::String& slug)
{
    // Surrounding spaces are ignored, but case counts: " Logic " finds the mode, "logic" becomes
    // Cubase.
    const auto text = slug.trim();
    // Cubase first: it is also what anything unknown becomes.
    static constexpr std::array<int, numModes> order{1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const auto modeId : order)
        if (text == modeSlugs[(size_t)modeId])
            return modeId;
    return Cubase;
}

//==============================================================================
// ControlKind

juce::String ControlKind::slugOf(int kindId)
{
    return rowOrEmpty(kindSlugs, kindId);
}

int ControlKind::idOfSlug(const juce::String& slug)
{
    for (size_t i = 0; i < kindSlugs.size(); ++i)
        if (slug == kindSlugs[i])
            return static_cast<int>(i);
    // Unknown or empty text counts as a button, so a caller cannot tell it from a real button
    // slug.
    return Button;
}

//==============================================================================
// MessageType

juce::String MessageType::slugOf(int typeId)
{
    return rowOrEmpty(typeSlugs, typeId);
}

int MessageType::idOfSlug(const juce::String& slug)
{
    if (slug == "note")
        return Note;
    if (slug == "cc")
        return CC;
    if (slug == "program")
        return Program;
    if (slug == "pitch")
        return Pitch;
    return CC;
}

//==============================================================================
// Control ids

bool controlIsLeftRight(int cid)
{
    return cid == 1;
}

bool controlIsDown(int cid)
{
    return cid == 2;
}

bool controlIsUp(int cid)
{
    return cid == 3;
}

bool controlIsAssignable(int cid)
{
    return cid == 4 || cid == 5;
}

bool controlIsArpeggio(int cid)
{
    return cid == 6;
}

bool controlIsKeys(int cid)
{
    return cid == 7;
}

bool controlIsButton(int cid)
{
    return inRange(cid, 1, 6);
}

juce::String controlTitle(int cid)
{
    // Control ids start at 1 and table rows at 0, so cid 1 reads row 0.
    return inRange(cid, 1, numControls) ? juce::String(controlNames[(size_t)(cid - 1)].title)
                                        : juce::String();
}

namespace
{
constexpr bool rowsAreInControlOrder()
{
    for (size_t i = 0; i < selectableControls.size(); ++i)
        if (static_cast<size_t>(selectableControls[i].control) != i ||
            selectableControls[i].cid < 1 || selectableControls[i].cid > numControls)
            return false;
    return true;
}
// rowOf() indexes the table by enum value without a check, so a row out of order must stop the
// build. The same test keeps each row's cid within 1..numControls.
static_assert(rowsAreInControlOrder());

const SelectableControlRow& rowOf(SelectableControl control)
{
    return selectableControls[static_cast<size_t>(control)];
}
} // namespace

int cidOf(SelectableControl control)
{
    return rowOf(control).cid;
}

juce::String titleOf(SelectableControl control)
{
    const auto& row = rowOf(control);
    // A row with its own part title uses that; otherwise the title of the whole control is used.
    return row.partTitle != nullptr ? juce::String(row.partTitle) : controlTitle(row.cid);
}

bool inRange(int value, int low, int high)
{
    // Both ends are included, so a range of 1 to 6 accepts 1 and 6.
    return low <= value && value <= high;
}

bool isUserDefined(const ControlMode& mode)
{
    return mode.getId() == ControlMode::UserDefined;
}

//==============================================================================
// Message kinds

namespace
{
constexpr bool boxOrderIsTypeOrder()
{
    for (size_t i = 0; i < typedMessageKinds.size(); ++i)
        if (static_cast<size_t>(typedMessageKinds[i].type) != i)
            return false;
    return true;
}
// messageTypeOf() returns a row's position as the message type id, which is right only while the
// rows follow the type order.
static_assert(boxOrderIsTypeOrder());
} // namespace

int messageTypeOf(MidiMessageKind kind)
{
    for (size_t i = 0; i < typedMessageKinds.size(); ++i)
        if (typedMessageKinds[i].kind == kind)
            return static_cast<int>(i);
    // Kinds without a row give -1, which typeSlugOf() turns into an empty string.
    return -1;
}

MidiMessageKind messageKindOfType(const juce::String& typeSlug)
{
    // Slugs must match exactly. Unlike MessageType::idOfSlug(), which falls back to CC, unknown
    // text gives none here.
    for (const auto& typed : typedMessageKinds)
        if (MessageType::slugOf(typed.type) == typeSlug)
            return typed.kind;
    return MidiMessageKind::none;
}

juce::String typeSlugOf(MidiMessageKind kind)
{
    return MessageType::slugOf(messageTypeOf(kind));
}

int recordOffset(int cid)
{
    // An id outside 1..numControls gives 0 instead of an error, so callers must check the id
    // themselves if that matters.
    return inRange(cid, 1, numControls) ? recordOffsets[(size_t)(cid - 1)] : 0;
}

int kindForCid(int cid)
{
    // Cid 7 is the piano, 1 to 6 are buttons, and any other id gives -1, for which
    // ControlKind::slugOf() returns an empty string.
    if (controlIsKeys(cid))
        return ControlKind::Piano;
    if (controlIsButton(cid))
        return ControlKind::Button;
    return -1;
}
