#include "app/StartUp.h"

#include "device/Zentor.h"
#include "emulator/EmulatedDevices.h"
#include "midi/MidiPorts.h"
#include "ui/ContentComponent.h"

namespace StartUp
{
juce::Result listMidiPorts()
{
    // PLIM_MIDI=virtual puts emulated devices behind the ports.
    if (auto registered = EmulatedDevices::registerWithMidiPorts(); registered.failed())
        return registered;

    // Asking once wakes the system's MIDI layer; the lists themselves are not kept.
    auto& ports = MidiPorts::get();
    ports.getInputNames();
    ports.getOutputNames();
    return juce::Result::ok();
}

void createDeviceState()
{
    if (auto* state = Zentor::getInstance())
        state->restoreSettings();
}

void releaseDeviceState()
{
    Zentor::deleteInstance();
}

std::unique_ptr<juce::Component> createEditor()
{
    auto* state = Zentor::getInstance();
    jassert(state != nullptr); // created at start-up, deleted only after the window
    return std::make_unique<ContentComponent>(state->getState());
}
} // namespace StartUp
