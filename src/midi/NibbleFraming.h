// How the maker's devices carry bytes over MIDI: a marker note-off that opens a frame and
// one note-on per byte with the two nibbles as note and velocity. The mapping transfer and
// the firmware upload both speak it; these are its only definitions.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace korvo
{

/** Frame marker: note-off, channel 16, note 127, velocity 127. Precedes every frame. */
inline constexpr std::array<std::uint8_t, 3> midiExtra{0x8F, 0x7F, 0x7F};
/** Nibble message: note-on, channel 16, high nibble as note, low nibble as velocity. */
inline constexpr std::array<std::uint8_t, 3> midiTemp{0x9F, 0x00, 0x00};

/** The marker as a message. */
juce::MidiMessage markerMessage();

/** One byte as note-on 0x9F, built from raw bytes so that a velocity of 0 stays a note-on
    (the framework would otherwise read it as a note-off). */
juce::MidiMessage nibbleMessage(std::uint8_t byte);

/** Whether the raw bytes are exactly the marker. */
bool isMarker(const std::uint8_t* data, int size) noexcept;

/** The byte a nibble message carries, or -1 when the bytes are not a nibble message. */
int decodeNibble(const std::uint8_t* data, int size) noexcept;

} // namespace korvo
