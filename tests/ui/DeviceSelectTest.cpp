// The editor's port dialog and the helpers that find the controller: which port
// names are offered, what is preselected, what Connect and Cancel leave behind.
#include "support/ScopedVirtualMidi.h"
#include "ui/DeviceSelectComponent.h"

#include <gtest/gtest.h>

namespace
{
/** A dialog window around the content, as the real dialog has, kept off the
    screen; closing it ends its modal state with 0 as the real one does. */
class DialogHost : public juce::DialogWindow
{
public:
    explicit DialogHost(juce::Component& content)
        : juce::DialogWindow("Select your device", juce::Colours::lightgrey, true, false)
    {
        setContentNonOwned(&content, true);
        // The result is delivered later, possibly after this window is gone.
        enterModalState(
            false, juce::ModalCallbackFunction::create([r = result](int value) { *r = value; }),
            false);
    }
    void closeButtonPressed() override { exitModalState(0); }

    /** The modal result once the modal state ended, -1 while it lasts. */
    int finalResult()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return *result;
    }

private:
    std::shared_ptr<int> result = std::make_shared<int>(-1);
};

struct LastSelected
{
    LastSelected(const juce::String& name) { _g_lastSelectedDevice = name; }
    ~LastSelected() { _g_lastSelectedDevice = {}; }
};

const juce::StringArray mixedPorts{
    "Quilla 3 mini", "QUILLA 4 ZIVO port 2", "Korvo MIDI 1", "Korvo firmware upgrade",
    "Other synth",   "Quilla 3 mini",        "   "};
} // namespace

TEST(ControllerPorts, FindsTheFirstEditableModelOnTheBackendsPorts)
{
    {
        ScopedVirtualMidi midi({"Korvo MIDI 1", "Quilla 4 mini", "Quilla 3 mini"});
        EXPECT_EQ(firstControllerPort(isPidInRange, midi.hub()), "Quilla 4 mini");
        EXPECT_EQ(firstControllerPort([](int pid) { return pid == 108; }, midi.hub()),
                  "Quilla 3 mini");
    }
    {
        ScopedVirtualMidi midi({"Korvo MIDI 1", "Other synth"});
        EXPECT_EQ(firstControllerPort(isPidInRange, midi.hub()), "");
    }
    const std::tuple<int, bool, int> pids[] = {
        {107, false, 0}, {108, true, 0},   {109, true, 1},
        {110, false, 0}, {2000, false, 0}, {0, false, 0},
    };
    for (auto& [pid, inRange, model] : pids)
    {
        EXPECT_EQ(isPidInRange(pid), inRange) << pid;
        EXPECT_EQ(modelIndexOf(pid), model) << pid;
    }
}

TEST(DeviceSelectComponent, PreselectsTheRememberedPort)
{
    ScopedVirtualMidi midi(mixedPorts);
    {
        LastSelected last("QUILLA 4 ZIVO port 2");
        DeviceSelectComponent dialog;
        EXPECT_EQ(dialog.getDeviceBox().getSelectedItemIndex(), 1);
        EXPECT_EQ(dialog.getLastSelectedDevice(), "QUILLA 4 ZIVO port 2");
    }
    {
        LastSelected last("Gone away");
        DeviceSelectComponent dialog;
        EXPECT_EQ(dialog.getDeviceBox().getSelectedItemIndex(), 0);
        EXPECT_EQ(dialog.getLastSelectedDevice(), "Gone away");
    }
}

TEST(DeviceSelectComponent, ConnectEndsTheDialogWithThePick)
{
    ScopedVirtualMidi midi(mixedPorts);
    LastSelected last("");
    DeviceSelectComponent dialog;
    DialogHost host(dialog);
    dialog.getDeviceBox().setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(_g_lastSelectedDevice, ""); // a change of the box alone does nothing

    dialog.getConnectButton().triggerClick();
    EXPECT_EQ(host.finalResult(), 1);
    EXPECT_EQ(dialog.getLastSelectedDevice(), "Korvo MIDI 1");
    EXPECT_EQ(_g_lastSelectedDevice, "Korvo MIDI 1");
}

TEST(DeviceSelectComponent, CancelLeavesTheRememberedPort)
{
    ScopedVirtualMidi midi(mixedPorts);
    LastSelected last("Quilla 3 mini");
    DeviceSelectComponent dialog;
    DialogHost host(dialog);
    dialog.getDeviceBox().setSelectedItemIndex(1, juce::sendNotificationSync);

    dialog.getCancelButton().triggerClick();
    EXPECT_EQ(host.finalResult(), 0);
    EXPECT_EQ(_g_lastSelectedDevice, "Quilla 3 mini");
    EXPECT_EQ(dialog.getLastSelectedDevice(), "Quilla 3 mini");
}

TEST(DeviceSelectComponent, WithoutPortsConnectKeepsTheDialogOpen)
{
    ScopedVirtualMidi midi({"Other synth"});
    LastSelected last("Quilla 3 mini");
    DeviceSelectComponent dialog;
    DialogHost host(dialog);
    EXPECT_EQ(dialog.getDeviceBox().getNumItems(), 0);

    dialog.getConnectButton().triggerClick();
    EXPECT_EQ(host.finalResult(), -1);
    EXPECT_TRUE(host.isCurrentlyModal());
    EXPECT_EQ(_g_lastSelectedDevice, "");
    host.exitModalState(0);
}

TEST(DeviceSelectComponent, SaysWhenTheMidiServiceIsMissing)
{
    {
        ScopedVirtualMidi midi(mixedPorts);
        DeviceSelectComponent dialog;
        EXPECT_FALSE(dialog.getServiceNote().isVisible());
    }

    struct NoService : MidiPorts::Backend
    {
        juce::String getUnavailableReason() override { return MidiPorts::serviceUnavailable; }
        juce::StringArray getInputNames() override { return {}; }
        juce::StringArray getOutputNames() override { return {}; }
        std::unique_ptr<MidiPorts::Output> openOutput(const juce::String&) override
        {
            return nullptr;
        }
        std::unique_ptr<MidiPorts::Input> openInput(const juce::String&,
                                                    juce::MidiInputCallback&) override
        {
            return nullptr;
        }
    };
    const auto previous = MidiPorts::installed();
    MidiPorts::use(std::make_shared<NoService>());
    {
        DeviceSelectComponent dialog;
        EXPECT_TRUE(dialog.getServiceNote().isVisible());
        EXPECT_EQ(dialog.getServiceNote().getText(), MidiPorts::serviceUnavailable);
        EXPECT_EQ(dialog.getDeviceBox().getNumItems(), 0);
        // readable above the box, not under it
        EXPECT_LE(dialog.getServiceNote().getBottom(), dialog.getDeviceBox().getY());
        EXPECT_GE(dialog.getServiceNote().getHeight(), 3 * 15);
    }
    MidiPorts::use(previous);
}

TEST(DeviceSelectComponent, LaysOutBoxAndButtons)
{
    ScopedVirtualMidi midi(mixedPorts);
    DeviceSelectComponent dialog;
    EXPECT_EQ(dialog.getName(), "DeviceSelectComponent");
    EXPECT_EQ(dialog.getBounds().getWidth(), 300);
    EXPECT_EQ(dialog.getDeviceBox().getBounds(), juce::Rectangle<int>(8, 76, 284, 24));
    EXPECT_EQ(dialog.getConnectButton().getBounds(), juce::Rectangle<int>(90, 160, 100, 30));
    EXPECT_EQ(dialog.getCancelButton().getBounds(), juce::Rectangle<int>(190, 160, 100, 30));
}
