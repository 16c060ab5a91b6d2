#include "ui/DeviceSelectComponent.h"

#include "catalogue/Product.h"
#include "midi/MidiPorts.h"

juce::String _g_lastSelectedDevice;

namespace DeviceSelectHelper
{
juce::StringArray getDeviceNames()
{
    juce::StringArray names;
    for (auto& name : MidiPorts::get().getOutputNames())
        if (name.trim().isNotEmpty() && !names.contains(name) && validDeviceName(name))
            names.add(name);
    return names;
}

bool validDeviceName(const juce::String& name)
{
    auto has = [&name](const char* word) { return name.containsIgnoreCase(word); };
    // The controllers show up as "Quilla 3 mini" / "Quilla 4 mini" (and as
    // "... ZIVO ..." on some systems), or through the maker's generic MIDI port.
    return (has("quilla") && (has("zivo") || has("mini"))) || (has("korvo") && has("midi"));
}
} // namespace DeviceSelectHelper

juce::String GetFirstDevnamByPidRange::operator()(const std::function<bool(int)>& predicate) const
{
    for (auto& name : DeviceSelectHelper::getDeviceNames())
        if (predicate(static_cast<int>(korvo::Product::fromDeviceName(name))))
            return name;
    return {};
}

DeviceSelectComponent::DeviceSelectComponent()
{
    setName("DeviceSelectComponent");
    cancelButton.setButtonText("Cancel");
    connectButton.setButtonText("Connect");
    addAndMakeVisible(connectButton);
    addAndMakeVisible(cancelButton);
    addAndMakeVisible(deviceBox);

    deviceBox.addItemList(DeviceSelectHelper::getDeviceNames(), 1);
    lastSelectedDevice = _g_lastSelectedDevice;
    deviceBox.setSelectedItemIndex(getIndexByDeviceName(_g_lastSelectedDevice),
                                   juce::dontSendNotification);

    connectButton.addListener(this);
    cancelButton.addListener(this);
    deviceBox.addListener(this);
    setSize(300, 200);
}

DeviceSelectComponent::~DeviceSelectComponent() = default;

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
        lastSelectedDevice = deviceBox.getText();
        _g_lastSelectedDevice = lastSelectedDevice;
        if (DeviceSelectHelper::validDeviceName(lastSelectedDevice) && window != nullptr)
            window->exitModalState(1);
    }
}
