// System MIDI ports through JUCE. Inputs call back on JUCE's MIDI thread; a gate in front
// of the program's callback makes stop() final even where the driver is still delivering.
#include "midi/JuceMidiBackend.h"

#include "base/OutsideText.h"
#include "midi/CallbackGate.h"

#if JUCE_LINUX || JUCE_BSD
#include <alsa/asoundlib.h>
#elif JUCE_WINDOWS
#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>
#endif

namespace MidiPorts
{
namespace
{
// A port's name as the program knows it. JUCE 7.0.5 reads ALSA's names (UTF-8) one
// byte a character; read again, they are the names the system shows, with U+FFFD for
// bytes that are not UTF-8.
juce::String nameOf(const juce::String& juceName)
{
#if JUCE_LINUX || JUCE_BSD
    return OutsideText::fromBytesReadAsLatin1(juceName);
#else
    return juceName;
#endif
}

juce::StringArray namesOf(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& device : devices)
        names.add(nameOf(device.name));
    return names;
}

// The identifier of the first device named exactly `name`, or an empty string.
juce::String findIdentifier(const juce::Array<juce::MidiDeviceInfo>& devices,
                            const juce::String& name)
{
    for (const auto& device : devices)
        if (nameOf(device.name) == name)
            return device.identifier;
    return {};
}

class JuceOutput : public Output
{
public:
    explicit JuceOutput(std::unique_ptr<juce::MidiOutput> opened) : output(std::move(opened)) {}
    juce::String getName() const override { return nameOf(output->getName()); }
    void sendMessageNow(const juce::MidiMessage& message) override
    {
        output->sendMessageNow(message);
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

class JuceInput : public Input, private juce::MidiInputCallback
{
public:
    JuceInput(const juce::String& identifier, juce::MidiInputCallback& programCallback)
        : callback(programCallback), input(juce::MidiInput::openDevice(identifier, this))
    {
    }

    ~JuceInput() override
    {
        stop();
        input.reset();
    }

    bool isOpen() const { return input != nullptr; }
    juce::String getName() const override { return nameOf(input->getName()); }

    void start() override
    {
        gate.open();
        input->start();
    }

    void stop() override
    {
        gate.close();
        if (input != nullptr)
            input->stop();
    }

private:
    void handleIncomingMidiMessage(juce::MidiInput* source,
                                   const juce::MidiMessage& message) override
    {
        gate.run([&] { callback.handleIncomingMidiMessage(source, message); });
    }

    void handlePartialSysexMessage(juce::MidiInput* source, const juce::uint8* data, int size,
                                   double time) override
    {
        gate.run([&] { callback.handlePartialSysexMessage(source, data, size, time); });
    }

    juce::MidiInputCallback& callback;
    CallbackGate gate;
    std::unique_ptr<juce::MidiInput> input;
};
#if JUCE_LINUX || JUCE_BSD
// alsa-lib prints every failed open of the sequencer to stderr, once per port listing.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif
} // namespace

JuceMidiBackend::JuceMidiBackend()
{
#if JUCE_LINUX || JUCE_BSD
    static const bool silenced = [] { return snd_lib_error_set_handler(ignoreAlsaError) == 0; }();
    juce::ignoreUnused(silenced);
#endif
}

juce::String JuceMidiBackend::getUnavailableReason()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE opens the sequencer the same way and, when that fails, lists no ports
    // without saying why: a missing module or a missing permission.
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        return serviceUnavailable;
    snd_seq_close(sequencer);
#elif JUCE_WINDOWS
    // JUCE lists the multimedia MIDI ports, among which Windows always has its own
    // synthesizer: with no port at all, the service behind them is not there.
    if (midiOutGetNumDevs() == 0 && midiInGetNumDevs() == 0)
        return serviceUnavailable;
#endif
    return {};
}

juce::StringArray JuceMidiBackend::getInputNames()
{
    return namesOf(juce::MidiInput::getAvailableDevices());
}

juce::StringArray JuceMidiBackend::getOutputNames()
{
    return namesOf(juce::MidiOutput::getAvailableDevices());
}

std::unique_ptr<Output> JuceMidiBackend::openOutput(const juce::String& name)
{
    const auto identifier = findIdentifier(juce::MidiOutput::getAvailableDevices(), name);
    if (identifier.isEmpty())
        return nullptr;
    auto output = juce::MidiOutput::openDevice(identifier);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<JuceOutput>(std::move(output));
}

std::unique_ptr<Output> JuceMidiBackend::openOutputAt(int index)
{
    const auto devices = juce::MidiOutput::getAvailableDevices();
    if (!juce::isPositiveAndBelow(index, devices.size()))
        return nullptr;
    auto output = juce::MidiOutput::openDevice(devices[index].identifier);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<JuceOutput>(std::move(output));
}

std::unique_ptr<Input> JuceMidiBackend::openInput(const juce::String& name,
                                                  juce::MidiInputCallback& callback)
{
    const auto identifier = findIdentifier(juce::MidiInput::getAvailableDevices(), name);
    if (identifier.isEmpty())
        return nullptr;
    auto input = std::make_unique<JuceInput>(identifier, callback);
    if (!input->isOpen())
        return nullptr;
    return input;
}

} // namespace MidiPorts
