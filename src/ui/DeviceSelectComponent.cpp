/*
 * Offers the controller ports and keeps the chosen name both in the component and in a global, so
 * the next dialog opens with it selected. The port list is read once, in the constructor. The
 * outcome travels as the modal result: Connect ends the dialog with 1, while Cancel goes through
 * the window's own close handling.
 */
#include "ui/DeviceSelectComponent.h"

#include "midi/MidiPorts.h"

juce::String _g_lastSelectedDevice;

DeviceSelectComponent::DeviceSelectComponent()
{
    setName("DeviceSelectComponent");
    cancelButton.setButtonText("Cancel");
    connectButton.setButtonText("Connect");
    addAndMakeVisible(connectButton);
    addAndMakeVisible(cancelButton);
    addAndMakeVisible(deviceBox);

    deviceBox.addItemList(korvo::PortNames::controllerPorts(MidiPorts::get().getOutputNames()), 1);
    lastSelectedDevice = _g_lastSelectedDevice;
    deviceBox.setSelectedItemIndex(getIndexByDeviceName(_g_lastSelectedDevice),
                                   juce::dontSendNotification);

    const auto unavailable = MidiPorts::get().getUnavailableReason();
    serviceNote.setText(unavailable, juce::dontSendNotification);
    serviceNote.setJustificationType(juce::Justification::topLeft);
    // Added hidden; the next line shows it only when there is a reason to tell.
    addChildComponent(serviceNote);
    serviceNote.setVisible(unavailable.isNotEmpty());

    connectButton.addListener(this);
    cancelButton.addListener(this);
    deviceBox.addListener(this);
    setSize(300, 200);
}

DeviceSelectComponent::~DeviceSelectComponent() = default;

// The fallback to 0 preselects the first port when the remembered one is gone. With an empty list,
// index 0 matches no item and nothing is selected.
int DeviceSelectComponent::getIndexByDeviceName(juce::String& name)
{
    for (int i = 0; i < deviceBox.getNumItems(); ++i)
        if (deviceBox.getItemText(i) == name)
            return i;
    return 0;
}

void DeviceSelectComponent::resized()
{
    deviceBox.setBounds(8, getHeight() / 2 - 24, getWidth() - 16, 24);
    serviceNote.setBounds(8, 4, getWidth() - 16, getHeight() / 2 - 32);
    // At 300 by 200 the strip runs from x -10 to 290 and y 160 to 190. Cancel takes x 190 to 290
    // and Connect 90 to 190.
    auto strip = getLocalBounds().removeFromBottom(30).translated(-10, -10);
    cancelButton.setBounds(strip.removeFromRight(100));
    connectButton.setBounds(strip.removeFromRight(100));
}

void DeviceSelectComponent::buttonClicked(juce::Button* button)
{
    auto* window = findParentComponentOfClass<juce::DialogWindow>();
    if (button == &cancelButton)
    {
        if (window != nullptr)
            window->closeButtonPressed();
        return;
    }
    if (button == &connectButton)
    {
        // The name is stored before the port test; if the test fails, the dialog stays open.
        lastSelectedDevice = deviceBox.getText();
        _g_lastSelectedDevice = lastSelectedDevice;
        if (korvo::PortNames::isControllerPort(lastSelectedDevice) && window != nullptr)
            window->exitModalState(1);
    }
}
