// Describing MIDI messages.
#include "model/MessageWords.h"

#include "model/NameTables.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace MessageWords
{
// Turns the raw bytes of one MIDI message into a type, numbers and a readable sentence. The first
// byte must be a status byte: from 0xF0 up the message has no channel and is answered early,
// otherwise the low nibble gives the channel and the high nibble picks the wording. Note messages
// get their names from noteName, control changes from the controller table.
juce::String noteName(int note)
{
    // Middle C (60) is C4.
    return juce::MidiMessage::getMidiNoteName(note, true, true, 4);
}

Meaning describe(const std::vector<std::uint8_t>& bytes)
{
    Meaning m;
    if (bytes.empty())
    {
        m.type = "system";
        m.text = "Empty message";
        return m;
    }
    const int status = bytes[0];
    // A byte missing from a short message reads as 0, and the mask keeps the result within 0..127,
    // which the lookup in the 128-row controller table relies on.
    const auto byteAt = [&](size_t i) { return i < bytes.size() ? bytes[i] & 0x7F : 0; };
    if (status >= 0xF0)
    {
        m.type = status == 0xF0 ? "sysex" : "system";
        m.text = status == 0xF0
                     ? "System exclusive, " + juce::String(static_cast<int>(bytes.size())) + " bytes"
                     : "System message";
        return m;
    }

    m.channel = (status & 0x0F) + 1;
    const int first = byteAt(1);
    const int second = byteAt(2);
    switch (status >> 4)
    {
    case 0x8:
        m.type = "noteOff";
        m.value = first;
        m.valueName = noteName(first);
        m.data = second;
        m.text = "Note off " + m.valueName + " velocity " + juce::String(second);
        break;
    case 0x9:
        m.type = "note";
        m.value = first;
        m.valueName = noteName(first);
        m.data = second;
        m.text = "Note on " + m.valueName + " velocity " + juce::String(second);
        break;
    case 0xA:
        m.type = "aftertouch";
        m.value = first;
        m.valueName = noteName(first);
        m.data = second;
        m.text = "Aftertouch " + m.valueName + " = " + juce::String(second);
        break;
    case 0xB:
    {
        m.type = "cc";
        m.value = first;
        // Held as a juce::String so that the test against "--" compares text; two plain char
        // pointers would compare addresses.
        const juce::String name = NameTables::controllerNames[static_cast<size_t>(first)];
        if (name != "--")
            m.valueName = name;
        m.data = second;
        m.text = "CC " + juce::String(first) + (m.valueName.isEmpty() ? "" : " " + m.valueName) +
                 " = " + juce::String(second);
        break;
    }
    case 0xC:
        m.type = "program";
        m.value = first;
        m.text = "Program change " + juce::String(first);
        break;
    case 0xD:
        m.type = "pressure";
        m.value = first;
        m.data = first;
        m.text = "Channel pressure " + juce::String(first);
        break;
    default: // 0xE
    {
        m.type = "pitch";
        // The second data byte carries the upper seven bits. Bytes 0x00 0x40 give 64 * 128 - 8192
        // = 0, the centre; 0x7F 0x7F give 16383 - 8192 = 8191.
        m.value = ((second << 7) | first) - 8192;
        m.text = "Pitch bend " + (m.value > 0 ? "+" + juce::String(m.value) : juce::String(m.value));
        break;
    }
    }
    return m;
}
} // namespace MessageWords
