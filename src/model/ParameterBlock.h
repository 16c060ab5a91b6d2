// The 36-byte parameter block that the controller receives: its defaults, the one
// table of its fields (where each lies in a control's record, the value list it
// takes, the control-node property that keeps it in the maps), the readers of a
// block's fields and the entries of the value box. One block serves every control
// mode. Status bytes carry the message type in the high nibble; channels are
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

/** The message types by position in the message-type box, and the status nibbles of
    the two a joystick can send. */
inline constexpr std::array<const char*, 4> messageTypeNames{"CC", "Pitch Bend", "Note", "Program"};
inline constexpr std::array<int, 2> messageTypeStatuses{11, 14};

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
    /** message type in the high nibble (joystick, assignable buttons) */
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

/** The controls a field row serves, as a bit per cid. */
constexpr unsigned controlsOf(std::initializer_list<int> cids)
{
    unsigned bits = 0;
    for (const int cid : cids)
        bits |= 1u << cid;
    return bits;
}

/** One field of the records of some controls. */
struct FieldRow
{
    Field field;
    /** controlsOf(cids) */
    unsigned controls;
    /** Position of the byte in the control's record. */
    int place;
    /** What the user picks is stored as this much more (channel 1..16 as 0..15: -1; the
        arpeggio list index as 1 or 2: +1). */
    int stored = 0;
    /** The texts the field's list offers; empty where the value is a number. */
    std::span<const char* const> choices = {};
    /** The control-node property that keeps the user's pick in the maps; null where only
        the block holds it (trigger mode, arpeggio on/off). */
    const juce::Identifier* property = nullptr;
    /** Whether loading a map writes the property into the block (a map's message types
        and the arpeggio's resolution stay out of it). */
    bool loaded = false;
    /** The field's name in plim's reports ("octave"). */
    const char* words = "";
};

// clang-format off
inline const FieldRow fields[] = {
    {.field = Field::status, .controls = controlsOf({1, 2, 3, 4, 5}), .place = 0,
     .choices = messageTypeNames, .property = &Tags::type, .words = "type"},
    {.field = Field::channel, .controls = controlsOf({1, 2, 3, 4, 5, 6}), .place = 1, .stored = -1,
     .property = &Tags::channel, .loaded = true, .words = "channel"},
    {.field = Field::channel, .controls = controlsOf({7}), .place = 0, .stored = -1,
     .property = &Tags::channel, .loaded = true, .words = "channel"},
    {.field = Field::value, .controls = controlsOf({1, 2, 4, 5}), .place = 2,
     .property = &Tags::value, .loaded = true, .words = "value"},
    {.field = Field::value, .controls = controlsOf({3}), .place = 3,
     .property = &Tags::value, .loaded = true, .words = "value"},
    {.field = Field::trigger, .controls = controlsOf({4, 5}), .place = 3,
     .choices = triggerModes, .words = "trigger"},
    {.field = Field::resolution, .controls = controlsOf({6}), .place = 0,
     .choices = resolutions, .property = &Tags::resolution, .words = "resolution"},
    {.field = Field::arpeggio, .controls = controlsOf({6}), .place = 2, .stored = 1,
     .choices = arpeggioStates, .words = "arpeggio"},
    {.field = Field::curve, .controls = controlsOf({7}), .place = 3,
     .choices = velocityCurves, .property = &Tags::curve, .loaded = true, .words = "curve"},
    {.field = Field::octave, .controls = controlsOf({7}), .place = 1,
     .choices = octaves, .property = &Tags::octave, .loaded = true, .words = "octave"},
    {.field = Field::transposition, .controls = controlsOf({7}), .place = 2,
     .choices = transpositions, .property = &Tags::transposition, .loaded = true,
     .words = "transposition"},
};
// clang-format on

/** The row of a control's field; null when the control has no such field. */
const FieldRow* rowOf(Field field, int cid);

/** The picks a field takes: a list's positions, channels 1..16, controller numbers
    0..127; the message type has no number range (0, -1). */
std::pair<int, int> pickRange(const FieldRow& row);

/** Block offset of a control's field; the record's first byte when the control has no
    such field. */
int offsetOf(Field field, int cid);

//==============================================================================
// Readers of a block

/** The field's byte. */
int fieldByte(const Block& block, Field field, int cid);
/** MIDI channel 1..16 of a control (the low four bits of its channel byte, plus one). */
int channelOf(const Block& block, int cid);
/** Status nibble of a control: 9 for the keys, 0 for the arpeggio button. */
int statusOf(const Block& block, int cid);
/** The control's value byte. */
int valueOf(const Block& block, int cid);

/** 0 for 11 (control change), 1 for 14 (pitch bend), -1 for anything else. */
int messageTypePosition(int nibble);
/** Tree slug of a status nibble: "cc", "pitch", or empty. */
juce::String typeSlugOf(int nibble);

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
