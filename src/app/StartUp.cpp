#include "app/StartUp.h"

#include "base/Environment.h"
#include "midi/MidiPorts.h"
#include "ui/editor/ContentComponent.h"

namespace StartUp
{
juce::Result openMidiPorts(EmulatedDevices::FromEnvironment& virtualDevices,
                           std::shared_ptr<MidiPorts::Backend>& ports)
{
    // PLIM_MIDI=virtual puts emulated devices behind the ports.
    if (auto read = virtualDevices.readScript(); read.failed())
        return read;

    // Asking once wakes the system's MIDI layer; the lists themselves are not kept.
    ports = MidiPorts::makeBackendFromEnvironment(virtualDevices.hubFactory());
    ports->getInputNames();
    ports->getOutputNames();
    return juce::Result::ok();
}

std::unique_ptr<juce::Component> createEditor(DeviceState& state, MidiPorts::Backend& ports,
                                              UserDialogs& dialogs)
{
    EditorSession::Options options;
    options.pollPorts = Environment::getOr(Environment::portPolling, {}) != "off";
    return std::make_unique<ContentComponent>(state, ports, dialogs, options);
}
} // namespace StartUp
