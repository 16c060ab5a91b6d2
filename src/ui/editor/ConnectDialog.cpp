/*
 * Offers the given ports in a box and turns the two buttons' clicks into the end of the modal
 * dialog. Connect takes over the box's text and ends with 1 only if that names a controller port;
 * Cancel goes the way of the window's own close button. The caller reads the chosen port
 * afterwards.
 */
#include "ui/editor/ConnectDialog.h"

#include "device/ControllerPorts.h"

ConnectDialog::ConnectDialog(const juce::StringArray& offeredPorts, const juce::String& preselected,
                             const juce::String& unavailableReason)
    : chosenPort(preselected)
{
    setName("ConnectDialog");
    cancelButton.setButtonText("Cancel");
    connectButton.setButtonText("Connect");
    addAndMakeVisible(connectButton);
    addAndMakeVisible(cancelButton);
    deviceBox.setTitle("Device");
    addAndMakeVisible(deviceBox);

    // Item ids start at 1, since a ComboBox keeps 0 for no selection.
    deviceBox.addItemList(offeredPorts, 1);
    deviceBox.setSelectedItemIndex(indexOfPort(preselected), juce::dontSendNotification);

    serviceNote.setText(unavailableReason, juce::dontSendNotification);
    serviceNote.setJustificationType(juce::Justification::topLeft);
    addChildComponent(serviceNote);
    serviceNote.setVisible(unavailableReason.isNotEmpty());

    connectButton.addListener(this);
    cancelButton.addListener(this);
    deviceBox.addListener(this);
    setSize(300, 200);
}

ConnectDialog::~ConnectDialog() = default;

int ConnectDialog::indexOfPort(const juce::String& name) const
{
    for (int i = 0; i < deviceBox.getNumItems(); ++i)
        if (deviceBox.getItemText(i) == name)
            return i;
    // With no ports offered, index 0 has no item and the box stays unselected.
    return 0;
}

void ConnectDialog::resized()
{
    deviceBox.setBounds(8, getHeight() / 2 - 24, getWidth() - 16, 24);
    serviceNote.setBounds(8, 4, getWidth() - 16, getHeight() / 2 - 32);
    // At 300 by 200 the strip spans x -10 to 290, y 160 to 190: Cancel gets 190 to 290, Connect 90
    // to 190.
    auto strip = getLocalBounds().removeFromBottom(30).translated(-10, -10);
    cancelButton.setBounds(strip.removeFromRight(100));
    connectButton.setBounds(strip.removeFromRight(100));
}

bool ConnectDialog::keyPressed(const juce::KeyPress& key)
{
    return KeyboardControls::pressDefaultButtonOnReturn(key, connectButton);
}

void ConnectDialog::buttonClicked(juce::Button* button)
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
        // Stored before the check, so a refused name replaces the earlier choice too, while the
        // dialog stays open.
        chosenPort = deviceBox.getText();
        if (korvo::PortNames::isControllerPort(chosenPort) && window != nullptr)
            window->exitModalState(1);
    }
}
