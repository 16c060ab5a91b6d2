// The editor's Connect dialog and the helpers that find the controller: which port
// names are offered, what is preselected, what Connect and Cancel leave behind.
#include "device/ControllerPorts.h"
#include "support/ScopedVirtualMidi.h"
#include "ui/editor/ConnectDialog.h"

#include <gtest/gtest.h>

namespace
{
/** A dialog window around the content, as the real dialog has, kept off the
    screen; closing it ends its modal state with 0 as the real one does. */
class DialogHost : public juce::DialogWindow
{
public:
    // The last argument keeps the window off the desktop, and the one before it makes the escape
    // key act as the close button.
    explicit DialogHost(juce::Component& content)
        : juce::DialogWindow("Select your device", juce::Colours::lightgrey, true, false)
    {
        // The window fits itself to the content but does not own it, so a test must declare the
        // dialog before its host; the host is then destroyed first.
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
        // Button clicks and the modal callback both arrive as messages, so nothing reaches the
        // result until the loop has run for these 20 ms.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return *result;
    }

private:
    // Shared with the modal callback, which holds its own reference and can still write here after
    // the host is destroyed.
    std::shared_ptr<int> result = std::make_shared<int>(-1);
};

// Of these seven names only the first three reach the box, at index 0 to 2. The firmware upgrade
// port, the unknown synth, the repeated name and the blank one are filtered out by
// controllerPorts.
const juce::StringArray mixedPorts{
    "Quilla 3 mini", "QUILLA 4 ZIVO port 2", "Korvo MIDI 1", "Korvo firmware upgrade",
    "Other synth",   "Quilla 3 mini",        "   "};

juce::StringArray itemTexts(const juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add(box.getItemText(i));
    return texts;
}

/** The dialog as the editor opens it over mixedPorts, with `preselected`. */
std::unique_ptr<ConnectDialog> makeDialog(const juce::String& preselected,
                                          const juce::StringArray& outputs = mixedPorts)
{
    return std::make_unique<ConnectDialog>(korvo::PortNames::controllerPorts(outputs), preselected,
                                           juce::String());
}
} // namespace

TEST(ControllerPorts, FindsTheFirstEditableModelOnTheBackendsPorts)
{
    {
        // The order matters: the first port must be passed over although it is listed first. With
        // the looser test the second port wins, and asking for 108 alone skips that one too.
        ScopedVirtualMidi midi({"Korvo MIDI 1", "Quilla 4 mini", "Quilla 3 mini"});
        EXPECT_EQ(firstControllerPort(isPidInRange, midi.hub()), "Quilla 4 mini");
        EXPECT_EQ(firstControllerPort([](int pid) { return pid == 108; }, midi.hub()),
                  "Quilla 3 mini");
    }
    {
        ScopedVirtualMidi midi({"Korvo MIDI 1", "Other synth"});
        EXPECT_EQ(firstControllerPort(isPidInRange, midi.hub()), "");
    }
    // Only 108 and 109 are in range. servedIndexOf answers 0 for 108 but also for unknown ids such
    // as 2000, so its result alone does not tell whether an id is valid.
    const std::tuple<int, bool, int> pids[] = {
        {107, false, 0}, {108, true, 0},   {109, true, 1},
        {110, false, 0}, {2000, false, 0}, {0, false, 0},
    };
    for (auto& [pid, inRange, model] : pids)
    {
        EXPECT_EQ(isPidInRange(pid), inRange) << pid;
        EXPECT_EQ(korvo::servedIndexOf(pid), model) << pid;
    }
}

TEST(ConnectDialog, PreselectsThePortInUse)
{
    {
        auto dialog = makeDialog("QUILLA 4 ZIVO port 2");
        EXPECT_EQ(itemTexts(dialog->getDeviceBox()),
                  juce::StringArray({"Quilla 3 mini", "QUILLA 4 ZIVO port 2", "Korvo MIDI 1"}));
        EXPECT_EQ(dialog->getDeviceBox().getSelectedItemIndex(), 1);
        EXPECT_EQ(dialog->getChosenPort(), "QUILLA 4 ZIVO port 2");
    }
    {
        // A port that is no longer listed leaves the box on its first entry, yet the chosen port
        // stays the name passed in until Connect is pressed.
        auto dialog = makeDialog("Gone away");
        EXPECT_EQ(dialog->getDeviceBox().getSelectedItemIndex(), 0);
        EXPECT_EQ(dialog->getChosenPort(), "Gone away");
    }
}

TEST(ConnectDialog, ConnectEndsTheDialogWithThePick)
{
    auto dialog = makeDialog("");
    DialogHost host(*dialog);
    dialog->getDeviceBox().setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(dialog->getChosenPort(), ""); // a change of the box alone does nothing

    // The click is only posted here. finalResult() runs the loop that delivers it, so it has to
    // come before the chosen port is read.
    dialog->getConnectButton().triggerClick();
    EXPECT_EQ(host.finalResult(), 1);
    EXPECT_EQ(dialog->getChosenPort(), "Korvo MIDI 1");
}

TEST(ConnectDialog, CancelLeavesThePreselectedPort)
{
    auto dialog = makeDialog("Quilla 3 mini");
    DialogHost host(*dialog);
    // Moves the box to another entry first, so the test would notice if Cancel took over the pick.
    dialog->getDeviceBox().setSelectedItemIndex(1, juce::sendNotificationSync);

    dialog->getCancelButton().triggerClick();
    EXPECT_EQ(host.finalResult(), 0);
    EXPECT_EQ(dialog->getChosenPort(), "Quilla 3 mini");
}

TEST(ConnectDialog, WithoutPortsConnectKeepsTheDialogOpen)
{
    // The only output is not a controller port, so filtering leaves the box empty.
    auto dialog = makeDialog("Quilla 3 mini", {"Other synth"});
    DialogHost host(*dialog);
    EXPECT_EQ(dialog->getDeviceBox().getNumItems(), 0);

    dialog->getConnectButton().triggerClick();
    EXPECT_EQ(host.finalResult(), -1);
    EXPECT_TRUE(host.isCurrentlyModal());
    // Connect on an empty box clears the preselected name, even though the dialog stays open.
    EXPECT_EQ(dialog->getChosenPort(), "");
    // The dialog is still modal at this point, so the test ends that state itself before the
    // window goes away.
    host.exitModalState(0);
}

TEST(ConnectDialog, SaysWhenTheMidiServiceIsMissing)
{
    EXPECT_FALSE(makeDialog("")->getServiceNote().isVisible());

    // A backend that lists nothing and opens nothing. The dialog never sees it: it gets only the
    // filtered names and the reason text.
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
    NoService ports;
    {
        ConnectDialog dialog(korvo::PortNames::controllerPorts(ports.getOutputNames()), {},
                             ports.getUnavailableReason());
        EXPECT_TRUE(dialog.getServiceNote().isVisible());
        EXPECT_EQ(dialog.getServiceNote().getText(), MidiPorts::serviceUnavailable);
        EXPECT_EQ(dialog.getDeviceBox().getNumItems(), 0);
        // readable above the box, not under it
        EXPECT_LE(dialog.getServiceNote().getBottom(), dialog.getDeviceBox().getY());
        EXPECT_GE(dialog.getServiceNote().getHeight(), 3 * 15);
    }
}

TEST(ConnectDialog, LaysOutBoxAndButtons)
{
    ConnectDialog dialog(korvo::PortNames::controllerPorts(mixedPorts), {}, {});
    EXPECT_EQ(dialog.getName(), "ConnectDialog");
    EXPECT_EQ(dialog.getBounds().getWidth(), 300);
    // The box leaves 8 pixels on both sides of the 300 wide dialog: 8 + 284 = 292. Connect ends at
    // 90 + 100 = 190, exactly where Cancel starts, so the buttons touch without overlapping.
    EXPECT_EQ(dialog.getDeviceBox().getBounds(), juce::Rectangle<int>(8, 76, 284, 24));
    EXPECT_EQ(dialog.getConnectButton().getBounds(), juce::Rectangle<int>(90, 160, 100, 30));
    EXPECT_EQ(dialog.getCancelButton().getBounds(), juce::Rectangle<int>(190, 160, 100, 30));
}
