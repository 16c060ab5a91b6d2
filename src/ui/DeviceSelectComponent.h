// The editor's port dialog: offers the MIDI outputs whose names mark a Quilla
// mini controller and remembers, for the whole run, the port the user picked.
// Also the small helpers with which the editor finds the controller without
// asking: the first offered port of an editable model, and the model index.
#pragma once

#include "device/ControllerPorts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The port the user picked last (or the editor found); empty at start. */
extern juce::String _g_lastSelectedDevice;

// The port-name test, the offered names and the callable objects with which the
// editor finds the controller (PortNames, isPidInRange,
// firstControllerPort, modelIndexOf) live in the core library, shared
// with the command-line tool.

class DeviceSelectComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ComboBox::Listener
{
public:
    DeviceSelectComponent();
    ~DeviceSelectComponent() override;

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox*) override {}

    /** Index of the first item whose text equals name exactly; 0 when none does. */
    int getIndexByDeviceName(juce::String& name);
    const juce::String& getLastSelectedDevice() const { return lastSelectedDevice; }

    juce::ComboBox& getDeviceBox() { return deviceBox; }
    juce::TextButton& getConnectButton() { return connectButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    /** Says why no port is offered when the system's MIDI service cannot be reached;
        hidden otherwise. */
    juce::Label& getServiceNote() { return serviceNote; }

private:
    juce::String lastSelectedDevice;
    juce::ComboBox deviceBox;
    juce::TextButton cancelButton;
    juce::TextButton connectButton;
    juce::Label serviceNote;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceSelectComponent)
};
