// For one test: a fresh virtual MIDI hub with emulated devices behind the named ports,
// handed to the code under test as its MIDI backend.
//
//     ScopedVirtualMidi midi({"Quilla 3 mini", "Other synth"});
//     EditorSession session(state, midi.hub());
//     EXPECT_EQ(midi.controller()->getCompletedTransfers(), 1);
#pragma once

#include "emulator/EmulatedController.h"
#include "emulator/SilentDevice.h"
#include "midi/VirtualMidi.h"

class ScopedVirtualMidi
{
public:
    /** Each name gets an input and an output port of that name. */
    explicit ScopedVirtualMidi(const juce::StringArray& portNames = {"Quilla 3 mini"});

    ScopedVirtualMidi(const ScopedVirtualMidi&) = delete;
    ScopedVirtualMidi& operator=(const ScopedVirtualMidi&) = delete;

    VirtualMidiHub& hub() { return *hubPointer; }
    const std::shared_ptr<VirtualMidiHub>& sharedHub() const { return hubPointer; }

    /** The device of type T behind a port; fails the current test when there is none. */
    template <class T> std::shared_ptr<T> device(const juce::String& portName)
    {
        auto found = hubPointer->findDevice<T>(portName);
        if (found == nullptr)
            reportMissing(portName);
        return found;
    }

    std::shared_ptr<EmulatedController> controller(const juce::String& portName = "Quilla 3 mini")
    {
        return device<EmulatedController>(portName);
    }

    std::shared_ptr<SilentDevice> silent(const juce::String& portName)
    {
        return device<SilentDevice>(portName);
    }

private:
    static void reportMissing(const juce::String& portName);

    std::shared_ptr<VirtualMidiHub> hubPointer;
};
