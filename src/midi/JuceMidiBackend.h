// The operating system's MIDI ports, reached through JUCE's MidiOutput and MidiInput.
#pragma once

#include "midi/MidiPorts.h"

namespace MidiPorts
{

class JuceMidiBackend : public Backend
{
public:
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<Output> openOutput(const juce::String& name) override;
    std::unique_ptr<Output> openOutputAt(int index) override;
    std::unique_ptr<Input> openInput(const juce::String& name,
                                     juce::MidiInputCallback& callback) override;
};

} // namespace MidiPorts
