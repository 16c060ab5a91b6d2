// Which control of the controller sent a message, read from the parameter block the
// controller was sent: the same kind of message (control change, pitch bend, note),
// the same channel and, for a control change, the same controller number. The editor's
// select by touch and plim's monitor both ask here. Also the words for a message and
// the controls that send the same message as another.
#pragma once

#include "model/ParameterBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <utility>
#include <vector>

namespace ControlMatcher
{
/** What a control sends. */
struct Signature
{
    /** Control change, pitch bend or note. */
    MidiMessageKind kind = MidiMessageKind::none;
    /** 1..16 */
    int channel = 1;
    /** Controller number for a control change; 0 otherwise. */
    int number = 0;
    bool operator==(const Signature&) const = default;
};

/** The control's message as the block holds it now; nothing for a control that sends
    no message of its own (the arpeggio button) or a cid outside 1..7. */
std::optional<Signature> signatureOf(const ParameterBlock::Block& block, int cid);

/** The cids, ascending, whose message is this one; note-offs count as notes. Joystick
    down and up share a record: while it is pitch bend both match. */
std::vector<int> controlsSending(const ParameterBlock::Block& block,
                                 const juce::MidiMessage& message);

/** Whether the message is in the lower half of its range (pitch bend below the centre,
    a controller value below 64): left or down on the joystick. */
bool isLowHalf(const juce::MidiMessage& message);

/** The message in the program's own words with its channel, e.g.
    "CC 1 Modulation(GM) = 64, channel 1"; empty for messages of no channel (system
    messages, sysex). */
juce::String describe(const juce::MidiMessage& message);

/** The first two controls, in cid order, that send the same message. Joystick down and
    up on pitch bend are one control (its two directions), not a pair. */
std::optional<std::pair<int, int>> findSameMessage(const ParameterBlock::Block& block);
} // namespace ControlMatcher
