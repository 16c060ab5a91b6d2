// The operating system's MIDI ports, reached through JUCE's MidiOutput and MidiInput.
#pragma once

#include "midi/MidiPorts.h"

namespace MidiPorts
{

class JuceMidiBackend : public Backend
{
public:
    /** Keeps the system's MIDI library from printing its own error lines: the program
        says what went wrong itself (getUnavailableReason). */
    JuceMidiBackend();

    juce::String getUnavailableReason() override;
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<Output> openOutput(const juce::String& name) override;
    std::unique_ptr<Output> openOutputAt(int index) override;
    std::unique_ptr<Input> openInput(const juce::String& name,
                                     juce::MidiInputCallback& callback) override;
};

} // namespace MidiPorts
