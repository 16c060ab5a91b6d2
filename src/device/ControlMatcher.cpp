#include "device/ControlMatcher.h"

#include "model/MessageWords.h"
#include "model/ParameterBlock.h"

namespace ControlMatcher
{
namespace
{
constexpr int controlChange = 0xB;
constexpr int pitchBend = 0xE;
constexpr int note = 0x9;

std::optional<Signature> signatureOfMessage(const juce::MidiMessage& message)
{
    if (message.isController())
        return Signature{controlChange, message.getChannel(), message.getControllerNumber()};
    if (message.isPitchWheel())
        return Signature{pitchBend, message.getChannel(), 0};
    if (message.isNoteOnOrOff())
        return Signature{note, message.getChannel(), 0};
    return std::nullopt;
}

bool isJoystickVertical(int cid)
{
    return controlIsDown(cid) || controlIsUp(cid);
}
} // namespace

std::optional<Signature> signatureOf(int cid)
{
    if (cid < 1 || cid > Defa::numCids || controlIsArpe(cid))
        return std::nullopt;
    const int kind = Defa::getMsgType(0, cid);
    const int channel = Defa::getChan(0, cid);
    if (kind == controlChange)
        return Signature{kind, channel, Defa::getMsVal(cid) & 0x7F};
    if (kind == pitchBend || kind == note)
        return Signature{kind, channel, 0};
    return std::nullopt;
}

std::vector<int> controlsSending(const juce::MidiMessage& message)
{
    std::vector<int> cids;
    const auto sent = signatureOfMessage(message);
    if (!sent.has_value())
        return cids;
    for (int cid = 1; cid <= Defa::numCids; ++cid)
        if (signatureOf(cid) == sent)
            cids.push_back(cid);
    return cids;
}

bool isLowHalf(const juce::MidiMessage& message)
{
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

juce::String controlName(int cid)
{
    switch (cid)
    {
    case 1:
        return "Joystick left/right";
    case 2:
        return "Joystick down";
    case 3:
        return "Joystick up";
    case 4:
        return "Joystick centre button";
    case 5:
        return "Sustain button";
    case 6:
        return "Arpeggio button";
    case 7:
        return "Keys";
    default:
        return {};
    }
}

std::optional<std::pair<int, int>> findSameMessage()
{
    for (int a = 1; a <= Defa::numCids; ++a)
    {
        const auto first = signatureOf(a);
        if (!first.has_value())
            continue;
        for (int b = a + 1; b <= Defa::numCids; ++b)
        {
            if (isJoystickVertical(a) && isJoystickVertical(b) && first->kind == pitchBend)
                continue;
            if (signatureOf(b) == first)
                return std::make_pair(a, b);
        }
    }
    return std::nullopt;
}
} // namespace ControlMatcher
