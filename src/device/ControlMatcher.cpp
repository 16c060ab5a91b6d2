/*
 * Matches messages to controls by reducing both to a Signature: signatureOfMessage() does it for a
 * message that arrived, signatureOf() for what the block holds for a cid. controlsSending() and
 * findSameMessage() then only compare signatures over the cids 1 to numControls. Nothing is kept
 * between calls, so an answer holds for the block passed in and has to be asked for again after an
 * edit.
 */
#include "device/ControlMatcher.h"

#include "model/MessageWords.h"

namespace ControlMatcher
{
namespace
{
// Pitch bend and notes get number 0 here and in signatureOf(); if the two differed, such messages
// would match no control.
std::optional<Signature> signatureOfMessage(const juce::MidiMessage& message)
{
    if (message.isController())
        return Signature{MidiMessageKind::controlChange, message.getChannel(),
                         message.getControllerNumber()};
    if (message.isPitchWheel())
        return Signature{MidiMessageKind::pitchBend, message.getChannel(), 0};
    if (message.isNoteOnOrOff())
        return Signature{MidiMessageKind::note, message.getChannel(), 0};
    return std::nullopt;
}

bool isJoystickVertical(int cid)
{
    return controlIsDown(cid) || controlIsUp(cid);
}
} // namespace

std::optional<Signature> signatureOf(const ParameterBlock::Block& block, int cid)
{
    // The range is tested before the block is read, so a caller may pass any cid.
    if (cid < 1 || cid > numControls || controlIsArpeggio(cid))
        return std::nullopt;
    const auto kind = ParameterBlock::messageKindOf(block, cid);
    const int channel = ParameterBlock::channelOf(block, cid);
    // The mask keeps the number within the 7 bits of a MIDI controller number: a stored 129
    // compares as 1.
    if (kind == MidiMessageKind::controlChange)
        return Signature{kind, channel, ParameterBlock::valueOf(block, cid) & 0x7F};
    // The note number is left out, so a control set to notes matches any note on its channel.
    if (kind == MidiMessageKind::pitchBend || kind == MidiMessageKind::note)
        return Signature{kind, channel, 0};
    return std::nullopt;
}

std::vector<int> controlsSending(const ParameterBlock::Block& block,
                                 const juce::MidiMessage& message)
{
    std::vector<int> cids;
    const auto sent = signatureOfMessage(message);
    // Two empty optionals compare equal, so without this return a system message would match the
    // arpeggio button.
    if (!sent.has_value())
        return cids;
    for (int cid = 1; cid <= numControls; ++cid)
        if (signatureOf(block, cid) == sent)
            cids.push_back(cid);
    return cids;
}

bool isLowHalf(const juce::MidiMessage& message)
{
    // Bend values run from 0 to 16383; the centre, 8192, counts as the upper half.
    if (message.isPitchWheel())
        return message.getPitchWheelValue() < 8192;
    if (message.isController())
        return message.getControllerValue() < 64;
    return false;
}

juce::String describe(const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto meaning = MessageWords::describe(
        std::vector<std::uint8_t>(data, data + message.getRawDataSize()));
    if (meaning.channel == 0)
        return {};
    return meaning.text + ", channel " + juce::String(meaning.channel);
}

std::optional<std::pair<int, int>> findSameMessage(const ParameterBlock::Block& block)
{
    for (int a = 1; a <= numControls; ++a)
    {
        const auto first = signatureOf(block, a);
        // Skipped because two controls without a message would otherwise compare as a pair.
        if (!first.has_value())
            continue;
        for (int b = a + 1; b <= numControls; ++b)
        {
            // Only pitch bend is exempt: down and up with the same controller number and channel
            // are still reported.
            if (isJoystickVertical(a) && isJoystickVertical(b) &&
                first->kind == MidiMessageKind::pitchBend)
                continue;
            if (signatureOf(block, b) == first)
                return std::make_pair(a, b);
        }
    }
    return std::nullopt;
}
} // namespace ControlMatcher
