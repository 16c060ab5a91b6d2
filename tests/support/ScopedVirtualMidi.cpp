// The test's virtual MIDI hub.
#include "ScopedVirtualMidi.h"

#include "emulator/EmulatedDevices.h"

#include <gtest/gtest.h>

ScopedVirtualMidi::ScopedVirtualMidi(const juce::StringArray& portNames)
    : hubPointer(EmulatedDevices::makeHub(portNames))
{
}

// Being outside the template keeps gtest out of the header. ADD_FAILURE does not stop the test, so
// device() still returns null.
void ScopedVirtualMidi::reportMissing(const juce::String& portName)
{
    ADD_FAILURE() << "no device of the asked type behind the virtual port \""
                  << portName.toStdString() << "\"";
}
