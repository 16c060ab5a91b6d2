// Building and reading the marker and the nibble messages.
#include "midi/NibbleFraming.h"

#include <algorithm>

namespace korvo
{

juce::MidiMessage markerMessage()
{
    return juce::MidiMessage(midiExtra.data(), static_cast<int>(midiExtra.size()));
}

juce::MidiMessage nibbleMessage(std::uint8_t byte)
{
    auto bytes = midiTemp;
    // For example 0xA5 becomes 9F 0A 05; both halves stay below 0x80, as MIDI data bytes must.
    bytes[1] = static_cast<std::uint8_t>(byte >> 4);
    bytes[2] = static_cast<std::uint8_t>(byte & 0x0F);
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

bool isMarker(const std::uint8_t* data, int size) noexcept
{
    return data != nullptr && size == 3 && std::equal(midiExtra.begin(), midiExtra.end(), data);
}

int decodeNibble(const std::uint8_t* data, int size) noexcept
{
    // A note or velocity above 15 is refused, so a result lies within 0 to 255 and cannot be
    // confused with -1: 9F 0A 05 gives 0xA5.
    if (data == nullptr || size != 3 || data[0] != midiTemp[0] || data[1] > 0x0F || data[2] > 0x0F)
        return -1;
    return (data[1] << 4) | data[2];
}

} // namespace korvo
