// The 36-byte parameter block that the controller receives, its defaults, the
// readers of its fields and the lists of values a field can take. One block
// serves every control mode.
//
// Record of each control (cid: bytes):
//   1: 0 status, 1 channel, 2 value
//   2+3: 5 status, 6 channel, 7 value of down, 8 value of up (shared record)
//   4: 10 status, 11 channel, 12 value, 13 trigger     5: 14..17 likewise
//   6: 18 resolution, 19 channel, 20 arpeggio (list index + 1)
//   7: 28 channel, 29 octave, 30 transposition, 31 velocity curve
// Status bytes carry the message type in the high nibble; channels are stored 0..15.
#pragma once

#include "model/ControlVocabulary.h"

#include <array>

namespace Defa
{
inline constexpr int blockSize = 36;
using Block = std::array<juce::uint8, blockSize>;

/** The program's one parameter block, edited in place and sent to the controller. */
extern Block _send;
/** The block as a new Mackie Control map leaves it. */
extern const Block _send0;

/** Copies the defaults over the block. */
void resetBlock();

//==============================================================================
// Named fields: the one place that knows where a field lies in a record

/** A field of a control's record (the record starts at mappCid2Aid; the layout
    is at the top of this file). */
enum class Field
{
    /** message type in the high nibble */
    status,
    /** MIDI channel - 1 (for the keys the record's first byte) */
    channel,
    /** controller number or list index (joystick up has its own, after down's) */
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

/** Block offset of a control's field. */
int offsetOf(Field field, int cid);
/** The field's byte in the block. */
int getField(Field field, int cid);
/** Stores the low eight bits of value in the field's byte, unchecked. */
void setField(Field field, int cid, int value);

//==============================================================================
// Field readers (the mode is accepted for symmetry and ignored)

/** MIDI channel 1..16 of a control. */
int getChan(int mode, int cid);
/** Status nibble of a control: 9 for the keys, 0 for the arpeggio button. */
int getMsgType(int mode, int cid);
/** The control's value byte. */
int getMsVal(int cid);
/** Octave, transposition and velocity-curve indexes of the keys; 0 for other controls. */
int getOcValue(int mode, int cid);
int getTranValue(int mode, int cid);
int getCvValue(int mode, int cid);

//==============================================================================
// Message types

inline constexpr std::array<int, 2> _msgTypeValues{11, 14};
inline constexpr std::array<const char*, 4> _msgTypes{"CC", "Pitch Bend", "Note", "Program"};

/** 0 for 11 (control change), 1 for 14 (pitch bend), -1 for anything else. */
int selForMsgType(int nibble);
/** The status nibble at a position of the message-type list; -1 past the list. */
int getMstyForSel(int position);
/** Tree slug of a status nibble: "cc", "pitch", or empty. */
juce::String getMstyStr(int nibble);

//==============================================================================
// Value lists of the block's own fields

inline constexpr std::array<const char*, 2> _arrTrig{"Momentary", "Toggle"};
inline constexpr std::array<const char*, 9> _arrReso{"1/32", "1/24", "1/16", "1/12", "1/8",
                                                     "1/6",  "1/4",  "1/2",  "1/1"};
inline constexpr std::array<const char*, 2> _arrArpe{"On", "Off"};
inline constexpr std::array<const char*, 9> _arrOcta{"-4", "-3", "-2", "-1", "0",
                                                     "+1", "+2", "+3", "+4"};
inline constexpr std::array<const char*, 9> _arrTran = _arrOcta;
inline constexpr std::array<const char*, 7> _arrCurv{"Curve 1", "Curve 2", "Curve 3", "Curve 4",
                                                     "Curve 5", "Curve 6", "Curve 7"};

//==============================================================================
// What the value box offers

/** Number of entries: 128 in a Mackie Control mode; in Pro Tools 50 for a button, else 0. */
int nSelsInFunc2(int mode, int kind);
/** Value of entry i: i for buttons, jog-wheels and faders, 0 for pianos and pedals. */
int getValue2(int mode, int kind, int i);
/** First entry whose value is v, -1 when none. */
int selForval2(int mode, int kind, int v);
int getValue(int mode, int kind, int i);

/** Default "value" of a control node in a fresh map of the mode. */
int factoryValue(int mode, int cid);
} // namespace Defa
