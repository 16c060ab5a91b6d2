// The controller's transfer format for the 36-byte parameter block: a marker,
// a System Exclusive start that names the product, one note-on per block byte
// carrying its two nibbles, a marker and an end message, with fixed pauses.
#pragma once

#include "midi/PacedSender.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace Messages
{
/** F0 1D 03 hh ll 00 00 7F F7 for product identifier (hh << 7) | ll. */
juce::MidiMessage makeStart(int pid);
/** 9E 7F 7F. */
juce::MidiMessage makeEnd();
/** Size of the start message: 9. */
int startSize();
} // namespace Messages

namespace MappingTransfer
{
struct Step
{
    juce::MidiMessage message;
    int pauseAfterMs = 0;
    bool asBuffer = false; // data bytes travel as a one-event MIDI buffer
};

/** The 40 messages of one transfer with the pause after each, in order: the marker, the
    start message and 2 ms, then the block's nibble messages, the marker and the end message
    paced by the senders' common rule (1 ms after every second one). */
std::vector<Step> makeSequence(const std::array<juce::uint8, 36>& block, int pid);

/** Sends a sequence on an open port, each message on its own, with its pauses. */
void send(MidiPorts::Output& output, const std::vector<Step>& sequence);
} // namespace MappingTransfer
