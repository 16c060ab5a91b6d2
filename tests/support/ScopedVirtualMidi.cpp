// Installs and restores the test's virtual MIDI hub.
#include "ScopedVirtualMidi.h"

#include "emulator/EmulatedDevices.h"

#include <gtest/gtest.h>

ScopedVirtualMidi::ScopedVirtualMidi(const juce::StringArray& portNames)
    : previous(MidiPorts::installed()), hubPointer(EmulatedDevices::makeHub(portNames))
{
    MidiPorts::use(hubPointer);
}

ScopedVirtualMidi::~ScopedVirtualMidi()
{
    MidiPorts::use(previous);
}

void ScopedVirtualMidi::reportMissing(const juce::String& portName)
{
    ADD_FAILURE() << "no device of the asked type behind the virtual port \""
                  << portName.toStdString() << "\"";
}
