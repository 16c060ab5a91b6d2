// The traffic log as a backend: wraps any other backend and records every message sent
// through its outputs ("out") and received on its inputs ("in") with a TrafficLogWriter.
#pragma once

#include "midi/MidiPorts.h"
#include "midi/TrafficLogWriter.h"

namespace MidiPorts
{

class TrafficLog : public Backend
{
public:
    TrafficLog(std::shared_ptr<Backend> inner, std::shared_ptr<TrafficLogWriter> writer);

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    juce::String getUnavailableReason() override { return inner->getUnavailableReason(); }
    std::unique_ptr<Output> openOutput(const juce::String& name) override;
    std::unique_ptr<Output> openOutputAt(int index) override;
    std::unique_ptr<Input> openInput(const juce::String& name,
                                     juce::MidiInputCallback& callback) override;

    Backend& getInner() { return *inner; }
    TrafficLogWriter& getWriter() { return *writer; }
    void flush() override { writer->flush(); }

private:
    const std::shared_ptr<Backend> inner;
    const std::shared_ptr<TrafficLogWriter> writer;
};

} // namespace MidiPorts
