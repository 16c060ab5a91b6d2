// Makes the backend the environment asks for, wrapped in the traffic log when PLIM_MIDI_LOG
// names a file.
#include "midi/MidiPorts.h"

#include "base/Environment.h"
#include "midi/JuceMidiBackend.h"
#include "midi/TrafficLog.h"
#include "midi/VirtualMidi.h"

namespace MidiPorts
{
namespace
{
std::shared_ptr<Backend> withLogFromEnvironment(std::shared_ptr<Backend> backend)
{
    const auto path = Environment::getOr(Environment::midiLog, {});
    if (path.isEmpty())
        return backend;
    // A relative path is taken from the working directory.
    auto writer = std::make_shared<TrafficLogWriter>(
        juce::File::getCurrentWorkingDirectory().getChildFile(path));
    if (!writer->isOpen())
        return backend;
    return std::make_shared<TrafficLog>(std::move(backend), std::move(writer));
}
} // namespace

std::shared_ptr<Backend> makeBackendFromEnvironment(const VirtualHubFactory& makeVirtualHub)
{
    std::shared_ptr<Backend> backend;
    if (Environment::getOr(Environment::midiBackend, {}) == "virtual")
        backend = makeVirtualHub ? makeVirtualHub() : std::make_shared<VirtualMidiHub>();
    else
        backend = std::make_shared<JuceMidiBackend>();
    return withLogFromEnvironment(std::move(backend));
}

std::unique_ptr<Output> Backend::openOutputAt(int index)
{
    const auto names = getOutputNames();
    if (!juce::isPositiveAndBelow(index, names.size()))
        return nullptr;
    return openOutput(names[index]);
}

} // namespace MidiPorts
