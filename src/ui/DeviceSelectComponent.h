// The editor's port dialog: offers the MIDI outputs whose names mark a Quilla
// mini controller and remembers, for the whole run, the port the user picked.
// Also the small helpers with which the editor finds the controller without
// asking: the first offered port of an editable model, and the model index.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The port the user picked last (or the editor found); empty at start. */
extern juce::String _g_lastSelectedDevice;

namespace DeviceSelectHelper
{
/** The MIDI output names that pass validDeviceName, in system order, without
    duplicates or blank names. */
juce::StringArray getDeviceNames();
/** Whether a port name marks a controller the editor can send to. */
bool validDeviceName(const juce::String& name);
} // namespace DeviceSelectHelper

/** 108 <= pid <= 109: the models the editor edits. */
struct IsPidInRange
{
    bool operator()(int pid) const { return pid >= 108 && pid <= 109; }
};
inline constexpr IsPidInRange isPidInRange{};

/** The first offered port whose product identifier satisfies the predicate;
    empty when none does. */
struct GetFirstDevnamByPidRange
{
    juce::String operator()(const std::function<bool(int)>& predicate) const;
};
inline constexpr GetFirstDevnamByPidRange getFirstDevnamByPidRange{};

/** The model index of a product identifier: 0 for 108, 1 for 109, 0 otherwise. */
struct PidConv2Isel
{
    int operator()(int pid) const { return pid == 109 ? 1 : 0; }
};
inline constexpr PidConv2Isel pid_conv2_isel{};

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

private:
    juce::String lastSelectedDevice;
    juce::ComboBox deviceBox;
    juce::TextButton cancelButton;
    juce::TextButton connectButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceSelectComponent)
};
