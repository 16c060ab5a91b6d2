// The edits a user makes to one control, written into the parameter block. Each
// writer stores the low eight bits of what it is given, unchecked (the editor only
// offers values from its lists), and tells the caller which control-node property
// the edit belongs to and what value that property takes, so that the on-screen
// control only has to store the answer in its bound value.
#pragma once

#include "model/ControlVocabulary.h"

namespace BlockWriter
{
struct FieldWrite
{
    /** The control node's property the value belongs to; null when only the
        on-screen control keeps it (trigger mode, arpeggio on/off). */
    juce::Identifier property;
    juce::var value;
};

/** Status nibble (11 or 14) into the control's status byte, in User Defined only;
    the property is the type slug in every mode. */
FieldWrite setMsgType(int mode, int cid, int nibble);
/** Channel 1..16, stored 0..15 (the keys' whole byte 28). */
FieldWrite setChan(int cid, int channel);
/** Value byte of a control; for the keys this is the octave. */
FieldWrite setValue(int cid, int value);
FieldWrite setOcValue(int cid, int index);
FieldWrite setTranValue(int cid, int index);
FieldWrite setCvValue(int cid, int index);
FieldWrite setResoValue(int cid, int index);
/** 0 Momentary, 1 Toggle. */
FieldWrite setTrigValue(int cid, int index);
/** List index 0 On, 1 Off, stored as index + 1. */
FieldWrite setArpeValue(int cid, int index);
} // namespace BlockWriter
