// The editor's Connect dialog: offers the MIDI outputs whose names mark a Quilla
// mini controller, with the port in use (or the one the editor would take)
// preselected, and ends with 1 when the user connects to the port in the box. The box
// has the keyboard focus first; Return connects (unless a focused button takes it) and
// Escape closes the dialog.
#pragma once

#include "ui/shared/CommandButton.h"
#include "ui/shared/FocusRing.h"
#include "ui/shared/KeyboardControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ConnectDialog : public juce::Component,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener
{
public:
    /** offeredPorts fill the box; preselected is selected when it is among them (else
        the first); unavailableReason, when not empty, says why the system's MIDI
        service cannot be reached. */
    ConnectDialog(const juce::StringArray& offeredPorts, const juce::String& preselected,
                  const juce::String& unavailableReason);
    ~ConnectDialog() override;

    void paint(juce::Graphics&) override {}
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox*) override {}

    /** Index of the first item whose text equals name exactly; 0 when none does. */
    int indexOfPort(const juce::String& name) const;
    /** The port of the last Connect click; the preselected one before. */
    const juce::String& getChosenPort() const { return chosenPort; }

    juce::ComboBox& getDeviceBox() { return deviceBox; }
    juce::TextButton& getConnectButton() { return connectButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    /** Says why no port is offered when the system's MIDI service cannot be reached;
        hidden otherwise. */
    juce::Label& getServiceNote() { return serviceNote; }

private:
    juce::String chosenPort;
    ChoiceBox deviceBox{ChoiceBox::ReturnKey::leftToDialog};
    CommandButton cancelButton;
    CommandButton connectButton;
    juce::Label serviceNote;
    FocusRing focusRing{*this, {juce::Colours::lightgrey, juce::Colours::black}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConnectDialog)
};
