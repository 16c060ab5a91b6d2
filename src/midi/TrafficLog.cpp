// Logging wrappers around the ports of another backend.
#include "midi/TrafficLog.h"

namespace MidiPorts
{
namespace
{
using Direction = TrafficLogWriter::Direction;

// Takes ownership of an opened output and records each message on its way out. The inner output
// must not be null, since the constructor asks it for its name.
class LoggedOutput : public Output
{
public:
    LoggedOutput(std::unique_ptr<Output> innerOutput, std::shared_ptr<TrafficLogWriter> log)
        : output(std::move(innerOutput)), name(output->getName()), writer(std::move(log))
    {
    }

    juce::String getName() const override { return name; }

    void sendMessageNow(const juce::MidiMessage& message) override
    {
        // Recorded first, so a reply the device sends at once is logged after it.
        writer->record(Direction::out, name, message);
        output->sendMessageNow(message);
    }

private:
    // Declared before name, which is initialised from it: members are built in declaration order,
    // and innerOutput is already empty by then.
    const std::unique_ptr<Output> output;
    const juce::String name;
    // Shared, so the writer lives as long as an opened port needs it, even if the TrafficLog goes
    // first.
    const std::shared_ptr<TrafficLogWriter> writer;
};

// Sits between the inner input and the program's callback.
class LoggingCallback : public juce::MidiInputCallback
{
public:
    LoggingCallback(const juce::String& portName, juce::MidiInputCallback& programCallback,
                    std::shared_ptr<TrafficLogWriter> log)
        : name(portName), callback(programCallback), writer(std::move(log))
    {
    }

    void handleIncomingMidiMessage(juce::MidiInput* source,
                                   const juce::MidiMessage& message) override
    {
        // Recorded before the program's callback runs, so a reply sent from within it is logged
        // after the message it answers.
        writer->record(Direction::in, name, message);
        callback.handleIncomingMidiMessage(source, message);
    }

    void handlePartialSysexMessage(juce::MidiInput* source, const juce::uint8* data, int size,
                                   double time) override
    {
        // Passed on without a log entry, since record() takes whole messages.
        callback.handlePartialSysexMessage(source, data, size, time);
    }

private:
    const juce::String name;
    juce::MidiInputCallback& callback;
    const std::shared_ptr<TrafficLogWriter> writer;
};

// Owns both the logging callback and the inner input that calls it, which keeps the callback alive
// as long as openInput() demands. open() must succeed before the other methods are used, since
// they dereference the input.
class LoggedInput : public Input
{
public:
    LoggedInput(const juce::String& portName, juce::MidiInputCallback& programCallback,
                std::shared_ptr<TrafficLogWriter> log)
        : logging(portName, programCallback, std::move(log))
    {
    }

    // The inner input is opened after construction because it needs `logging`, and is
    // destroyed before it (declared after it).
    bool open(Backend& backend, const juce::String& name)
    {
        input = backend.openInput(name, logging);
        return input != nullptr;
    }

    juce::String getName() const override { return input->getName(); }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    LoggingCallback logging;
    std::unique_ptr<Input> input;
};
} // namespace

TrafficLog::TrafficLog(std::shared_ptr<Backend> innerBackend,
                       std::shared_ptr<TrafficLogWriter> logWriter)
    : inner(std::move(innerBackend)), writer(std::move(logWriter))
{
}

juce::StringArray TrafficLog::getInputNames()
{
    return inner->getInputNames();
}

juce::StringArray TrafficLog::getOutputNames()
{
    return inner->getOutputNames();
}

std::unique_ptr<Output> TrafficLog::openOutput(const juce::String& name)
{
    auto output = inner->openOutput(name);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<LoggedOutput>(std::move(output), writer);
}

std::unique_ptr<Output> TrafficLog::openOutputAt(int index)
{
    // Forwards the index rather than inheriting the default, which goes by name: with two outputs
    // of the same name, index 1 would then reach the first one.
    auto output = inner->openOutputAt(index);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<LoggedOutput>(std::move(output), writer);
}

std::unique_ptr<Input> TrafficLog::openInput(const juce::String& name,
                                             juce::MidiInputCallback& callback)
{
    // Created on the heap before it opens, so the address of its callback, handed to the inner
    // input, stays valid when the pointer is returned.
    auto input = std::make_unique<LoggedInput>(name, callback, writer);
    if (!input->open(*inner, name))
        return nullptr;
    return input;
}

} // namespace MidiPorts
