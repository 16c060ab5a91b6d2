// The 36-byte parameter block that the controller receives: its defaults, the one
// table of its fields (where each lies in a control's record, the picks it takes,
// the control-node property that keeps it in the maps, the editor's box for it and
// plim's name for it), the readers and writers of a block's fields and the entries of
// the value box. One block serves every control
// mode. Status bytes carry the message kind in the high nibble; channels are
// stored 0..15.
#pragma once

#include "model/ControlVocabulary.h"

#include <array>
#include <span>

namespace ParameterBlock
{
inline constexpr int size = 36;
using Block = std::array<juce::uint8, size>;

// clang-format off
/** The block as a new Mackie Control map leaves it. */
inline constexpr Block defaultBlock{
    0xE0, 0x00, 0x00, 0x00, 0x00,                               // joystick left/right
    0xB0, 0x00, 0x02, 0x01, 0x00,                               // joystick down and up
    0xB0, 0x00, 0x43, 0x00,                                     // first assignable button
    0xB0, 0x00, 0x40, 0x00,                                     // second assignable button
    0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // arpeggio button
    0x00, 0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00              // keys
};
// clang-format on

//==============================================================================
// Value lists

/** The message types' names by MessageType id: the message-type box offers the first
    two (typedMessageKinds), plim's reports name all four. */
inline constexpr std::array<const char*, 4> messageTypeNames{"CC", "Pitch Bend", "Note", "Program"};

inline constexpr std::array<const char*, 2> triggerModes{"Momentary", "Toggle"};
inline constexpr std::array<const char*, 9> resolutions{"1/32", "1/24", "1/16", "1/12", "1/8",
                                                        "1/6",  "1/4",  "1/2",  "1/1"};
inline constexpr std::array<const char*, 2> arpeggioStates{"On", "Off"};
inline constexpr std::array<const char*, 9> octaves{"-4", "-3", "-2", "-1", "0",
                                                    "+1", "+2", "+3", "+4"};
inline constexpr std::array<const char*, 9> transpositions = octaves;
inline constexpr std::array<const char*, 7> velocityCurves{
    "Curve 1", "Curve 2", "Curve 3", "Curve 4", "Curve 5", "Curve 6", "Curve 7"};

//==============================================================================
// The fields

/** A field of a control's record. */
enum class Field
{
    /** message kind in the high nibble (joystick, assignable buttons) */
    status,
    /** MIDI channel - 1 (for the keys the record's first byte) */
    channel,
    /** controller number (joystick up has its own, after down's) */
    value,
    /** 0 Momentary, 1 Toggle (assignable buttons) */
    trigger,
    /** resolution list index (arpeggio button) */
    resolution,
    /** 1 On, 2 Off (arpeggio button) */
    arpeggio,
    /** octave list index (keys) */
    octave,
    /** transposition list index (keys) */
    transposition,
    /** velocity-curve list index (keys) */
    curve
};

/** The editor's four attribute boxes, left to right. */
enum class AttributeBox
{
    first,
    second,
    third,
    fourth,
    /** The editor offers no box for the field. */
    none
};

/** The controls a field row serves, as a bit per cid. */
constexpr unsigned controlsOf(std::initializer_list<int> cids)
{
    unsigned bits = 0;
    for (const int cid : cids)
        bits |= 1u << cid;
    return bits;
}

/** One field of the records of some controls: where the block holds it, the picks it
    takes, the map property that keeps it, the editor's box for it and plim's name for it.
    Everything that reads, writes, checks, loads, reports or offers a field reads its row. */
struct FieldRow
{
    Field field;
    /** controlsOf(cids) */
    unsigned controls;
    /** Position of the field's byte in the control's record. */
    int byteInRecord;
    /** The bits of that byte that hold the field: a message kind the high four, a channel
        the low four. */
    juce::uint8 bits = 0xFF;
    /** What the field holds less what the user picks (channel 1..16 held as 0..15: -1; the
        arpeggio list index held as 1 or 2: +1). */
    int heldMinusPick = 0;
    /** The picks of a number field (channels 1..16, controller numbers 0..127), the lowest
        also what a map without the property reads as; a list field's picks are the
        positions of its choices. */
    int lowestPick = 0;
    int highestPick = -1;
    /** The texts the field's list offers; empty where the pick is a number. */
    std::span<const char* const> choices = {};
    /** The control-node property that keeps the user's pick in the maps; null where only
        the block holds it (trigger mode, arpeggio on/off). The message kind's property
        holds its type slug, every other one a number. */
    const juce::Identifier* mapProperty = nullptr;
    /** Whether the block takes the field only in User Defined (the message kind; the
        other modes' maps keep it to themselves). */
    bool blockOnlyInUserDefined = false;
    /** Whether loading a map writes the property into the block (a map's message types
        and the arpeggio's resolution stay out of it). */
    bool loadWritesBlock = false;
    /** The bits of the byte that loading a map leaves as they were (the keys' channel
        byte is the file's in its low four bits only). */
    juce::uint8 bitsLoadKeeps = 0;
    /** A control-node property in which the maps keep the byte the field holds rather than
        a pick (the arpeggio's on/off in the button's "value": 1 On, 2 Off); loading a map
        writes it into the block when it is a byte the field can hold. */
    const juce::Identifier* heldByteProperty = nullptr;
    /** Whether every map holds the property, a new map as the block has it (the keys'
        settings; every control node also has its type, channel and value); else a map
        holds it once the user picked it. */
    bool inEveryMap = false;
    /** The editor's box that offers the field, its label then, whether it is shown and
        whether a choice there writes the field (the assignable buttons' message type is
        shown, not chosen). */
    AttributeBox box = AttributeBox::none;
    const char* boxLabel = "";
    bool boxShown = true;
    bool boxEditable = true;
    /** Whether the box numbers its items from 1 ("1) 1/32"). */
    bool boxNumbersItems = false;
    /** The field's name in plim's reports ("octave"). */
    const char* reportName = "";
};

// clang-format off
/** The fields in the order a new map's control nodes take their properties; plim's
    reports list a control's settings in the order of the editor's boxes. */
inline const FieldRow fields[] = {
    {.field = Field::status, .controls = controlsOf({1, 2, 3}), .byteInRecord = 0, .bits = 0xF0,
     .mapProperty = &Tags::type, .blockOnlyInUserDefined = true,
     .box = AttributeBox::first, .boxLabel = "Msg Type", .boxNumbersItems = true,
     .reportName = "type"},
    {.field = Field::status, .controls = controlsOf({4, 5}), .byteInRecord = 0, .bits = 0xF0,
     .mapProperty = &Tags::type, .blockOnlyInUserDefined = true,
     .box = AttributeBox::first, .boxLabel = "Msg Type", .boxEditable = false,
     .boxNumbersItems = true, .reportName = "type"},
    {.field = Field::channel, .controls = controlsOf({1, 2, 3, 4, 5}), .byteInRecord = 1,
     .bits = 0x0F, .heldMinusPick = -1, .lowestPick = 1, .highestPick = 16,
     .mapProperty = &Tags::channel, .loadWritesBlock = true,
     .box = AttributeBox::second, .boxLabel = "Channel", .reportName = "channel"},
    {.field = Field::channel, .controls = controlsOf({6}), .byteInRecord = 1,
     .bits = 0x0F, .heldMinusPick = -1, .lowestPick = 1, .highestPick = 16,
     .mapProperty = &Tags::channel, .loadWritesBlock = true,
     .box = AttributeBox::second, .boxLabel = "Channel", .boxShown = false,
     .reportName = "channel"},
    {.field = Field::channel, .controls = controlsOf({7}), .byteInRecord = 0,
     .bits = 0x0F, .heldMinusPick = -1, .lowestPick = 1, .highestPick = 16,
     .mapProperty = &Tags::channel, .loadWritesBlock = true, .bitsLoadKeeps = 0xF0,
     .box = AttributeBox::second, .boxLabel = "Channel",
     .reportName = "channel"},
    {.field = Field::value, .controls = controlsOf({1, 2, 4, 5}), .byteInRecord = 2,
     .lowestPick = 0, .highestPick = 127, .mapProperty = &Tags::value, .loadWritesBlock = true,
     .box = AttributeBox::third, .boxLabel = "MIDI Message", .reportName = "value"},
    {.field = Field::value, .controls = controlsOf({3}), .byteInRecord = 3,
     .lowestPick = 0, .highestPick = 127, .mapProperty = &Tags::value, .loadWritesBlock = true,
     .box = AttributeBox::third, .boxLabel = "MIDI Message", .reportName = "value"},
    {.field = Field::trigger, .controls = controlsOf({4, 5}), .byteInRecord = 3,
     .choices = triggerModes,
     .box = AttributeBox::fourth, .boxLabel = "Trigger Mode", .reportName = "trigger"},
    {.field = Field::resolution, .controls = controlsOf({6}), .byteInRecord = 0,
     .choices = resolutions, .mapProperty = &Tags::resolution,
     .box = AttributeBox::first, .boxLabel = "Resolution", .boxNumbersItems = true,
     .reportName = "resolution"},
    {.field = Field::arpeggio, .controls = controlsOf({6}), .byteInRecord = 2, .heldMinusPick = 1,
     .choices = arpeggioStates, .heldByteProperty = &Tags::value,
     .box = AttributeBox::fourth, .boxLabel = "Arpeggio", .reportName = "arpeggio"},
    {.field = Field::octave, .controls = controlsOf({7}), .byteInRecord = 1,
     .choices = octaves, .mapProperty = &Tags::octave, .loadWritesBlock = true, .inEveryMap = true,
     .box = AttributeBox::third, .boxLabel = "Octave", .reportName = "octave"},
    {.field = Field::transposition, .controls = controlsOf({7}), .byteInRecord = 2,
     .choices = transpositions, .mapProperty = &Tags::transposition, .loadWritesBlock = true,
     .inEveryMap = true,
     .box = AttributeBox::fourth, .boxLabel = "Transposition", .reportName = "transposition"},
    {.field = Field::curve, .controls = controlsOf({7}), .byteInRecord = 3,
     .choices = velocityCurves, .mapProperty = &Tags::curve, .loadWritesBlock = true,
     .inEveryMap = true,
     .box = AttributeBox::first, .boxLabel = "Velocity Curve", .reportName = "curve"},
};
// clang-format on

/** Whether the row serves the control. */
constexpr bool serves(const FieldRow& row, int cid)
{
    return cid >= 0 && cid < 32 && (row.controls & (1u << cid)) != 0;
}

/** The row of a control's field; null when the control has no such field. */
const FieldRow* rowOf(Field field, int cid);

/** The row whose field the editor's box offers for the control; null when the box
    offers none of its fields. */
const FieldRow* rowInBox(AttributeBox box, int cid);

/** Whether the map property keeps a number (every one but the message kind's slug). */
bool keepsNumber(const FieldRow& row);

/** The picks a field takes: a list's positions, channels 1..16, controller numbers
    0..127; the message kind has no number range (0, -1). */
std::pair<int, int> pickRange(const FieldRow& row);

/** Block offset of a control's field; the record's first byte when the control has no
    such field. */
int offsetOf(Field field, int cid);

//==============================================================================
// Reading and writing a block

/** The field's byte. */
int fieldByte(const Block& block, Field field, int cid);
/** What the user picked for the control's field, as the row reads it from its bits of its
    byte (a message kind as its nibble). */
int pickOf(const Block& block, const FieldRow& row, int cid);
/** Puts a pick into the control's field's byte; the bits `keep` of the byte stay as they
    were, the rest is the pick's held byte. */
void writePick(Block& block, const FieldRow& row, int cid, int pick, juce::uint8 keep = 0);

/** MIDI channel 1..16 of a control. A cid outside 1..7 reads the first control's record,
    as the other readers do. */
int channelOf(const Block& block, int cid);
/** What the control sends: the kind in its status byte; note for the keys and none for
    the arpeggio button, whose records hold none. */
MidiMessageKind messageKindOf(const Block& block, int cid);
/** The control's value byte; for a control without a value field the record's third byte
    (where the arpeggio button's on/off lies, which a map keeps as its value). */
int valueOf(const Block& block, int cid);

//==============================================================================
// What the value box offers

/** Number of entries: 128 in a Mackie Control mode; in Pro Tools 50 for a button, else 0. */
int numValueEntries(int mode, int kind);
/** Value of entry i: i for buttons, jog-wheels and faders, 0 for pianos and pedals. */
int valueOfEntry(int kind, int i);
/** First entry whose value is v, -1 when none. */
int entryOfValue(int mode, int kind, int v);

/** Default "value" of a control node in a fresh map of the mode whose block is this:
    User Defined takes the buttons' value bytes, Pro Tools the record offsets, the
    workstation presets 0. */
int factoryValue(int mode, int cid, const Block& block);
} // namespace ParameterBlock
