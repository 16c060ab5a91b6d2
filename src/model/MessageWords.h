// What a MIDI message from a controller means, in the program's own words: the controller
// names of the value box for control changes, signed pitch-bend amounts, note names with
// middle C as C4. Used wherever incoming messages are shown to the user.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace MessageWords
{
struct Meaning
{
    /** "cc", "pitch", "note" and "program" as the mapping names its message types; else
        "noteOff", "aftertouch", "pressure", "sysex" or "system". */
    juce::String type;
    /** 1..16; 0 for a message of no channel. */
    int channel = 0;
    /** The controller number (as a mapping's value is), the note, the program, or the
        signed pitch-bend amount (-8192..8191). */
    int value = 0;
    /** The controller's name from the name table (empty where it names none), or the note. */
    juce::String valueName;
    /** The controller's value, the note's velocity or the pressure; -1 when there is none. */
    int data = -1;
    /** "CC 1 Modulation(GM) = 64", "Pitch bend +1234", "Note on C4 velocity 100". */
    juce::String text;
};

/** The meaning of one whole message. */
Meaning describe(const std::vector<std::uint8_t>& bytes);

/** "C4" for 60, "C#-1" for 1. */
juce::String noteName(int note);
} // namespace MessageWords
