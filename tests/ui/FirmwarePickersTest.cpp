// The port and version pickers: which ports are offered, what OK and Cancel do inside a
// dialog window, and what the version picker lists.
#include "ui/upgrader/FirmwarePickers.h"

#include "catalogue/FirmwareCatalogue.h"
#include "support/CallbackTimer.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedVirtualMidi.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvo;

namespace
{
/** A dialog window as the program's dialogs make them (its close button hides it), kept
    off the screen. */
struct HidingDialogWindow : juce::DialogWindow
{
    HidingDialogWindow() : juce::DialogWindow("Picker", juce::Colours::grey, true, false) {}
    void closeButtonPressed() override { setVisible(false); }
};

/** Holds a picker in a dialog window running modally and records the result it was
    ended with. */
struct PickerWindow
{
    explicit PickerWindow(juce::Component& picker)
    {
        window.setContentNonOwned(&picker, true);
        window.setVisible(true);
        // The result lives apart: the callback may come after this holder has gone.
        window.enterModalState(
            false, juce::ModalCallbackFunction::create([r = result](int value) { *r = value; }));
    }
    ~PickerWindow()
    {
        if (window.isCurrentlyModal())
            window.exitModalState(0);
        window.clearContentComponent();
    }
    /** Runs the message loop until the dialog has ended (its callback has run), for at
        most a few seconds. */
    void settle()
    {
        for (int i = 0; i < 250 && *result == -1; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

    int finalResult() const { return *result; }

    std::shared_ptr<int> result = std::make_shared<int>(-1);
    HidingDialogWindow window;
};

juce::StringArray boxItems(juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add(box.getItemText(i) + "#" + juce::String(box.getItemId(i)));
    return items;
}
} // namespace

TEST(UpgradeDevicePicker, ListsOutputsPreselectsTheFirstAndFollowsTheBox)
{
    ScopedVirtualMidi midi({"Quilla 3 mini", "Quilla 3 mini", "Other synth"});
    UpgradePortPicker picker(midi.hub());
    EXPECT_EQ(picker.getName(), "DeviceSelectComponent");
    EXPECT_EQ(picker.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_EQ(boxItems(picker.getDeviceBox()),
              juce::StringArray({"Quilla 3 mini#1", "Other synth#2"}));
    EXPECT_EQ(picker.getSelectedPort(), "Quilla 3 mini");

    picker.getDeviceBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(picker.getSelectedPort(), "Other synth");

    EXPECT_EQ(picker.getOkButton().getBounds(), juce::Rectangle<int>(90, 160, 100, 30));
    EXPECT_EQ(picker.getCancelButton().getBounds(), juce::Rectangle<int>(190, 160, 100, 30));
    EXPECT_EQ(picker.getDeviceBox().getBounds(), juce::Rectangle<int>(8, 76, 284, 24));
    // Children in the order OK, Cancel, box.
    EXPECT_EQ(picker.getChildComponent(0), &picker.getOkButton());
    EXPECT_EQ(picker.getChildComponent(1), &picker.getCancelButton());
    EXPECT_EQ(picker.getChildComponent(2), &picker.getDeviceBox());
}

TEST(UpgradeDevicePicker, WithoutPortsTheChoiceIsEmpty)
{
    ScopedVirtualMidi midi(juce::StringArray{});
    UpgradePortPicker picker(midi.hub());
    EXPECT_EQ(picker.getDeviceBox().getNumItems(), 0);
    EXPECT_TRUE(picker.getSelectedPort().isEmpty());
}

TEST(UpgradeDevicePicker, OkEndsTheDialogWithOneAndCancelClosesIt)
{
    ScopedVirtualMidi midi({"Quilla 3 mini", "Other synth"});
    {
        UpgradePortPicker picker(midi.hub(), 1);
        PickerWindow window(picker);
        picker.buttonClicked(&picker.getOkButton());
        window.settle();
        EXPECT_EQ(window.finalResult(), 1);
    }
    {
        UpgradePortPicker picker(midi.hub(), 10);
        PickerWindow window(picker);
        picker.getDeviceBox().setSelectedId(2, juce::sendNotificationSync);
        // OK clicked while Cancel pauses (the only message loop running then) is refused.
        CallbackTimer during;
        int okClicks = 0;
        during.act = [&]
        {
            if (okClicks++ == 0)
                picker.buttonClicked(&picker.getOkButton());
        };
        during.startTimer(1);
        picker.buttonClicked(&picker.getCancelButton());
        during.stopTimer();
        ASSERT_GT(okClicks, 0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        EXPECT_FALSE(window.window.isVisible());
        EXPECT_NE(window.finalResult(), 1);
        // The changed choice is still there; the wizard ignores it because the run did not end
        // with 1.
        EXPECT_EQ(picker.getSelectedPort(), "Other synth");
    }
}

TEST(UpgradeDevicePicker, OkRefusesAMicrosoftPort)
{
    ScopedVirtualMidi midi({"Quilla 3 mini"});
    UpgradePortPicker picker(midi.hub(), 1);

    // A name that slips past the list (typed text) is refused by OK.
    PickerWindow window(picker);
    picker.getDeviceBox().setText("Microsoft GS Wavetable Synth", juce::dontSendNotification);
    picker.buttonClicked(&picker.getOkButton());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(window.finalResult(), -1);
    EXPECT_TRUE(window.window.isCurrentlyModal(false));
}

namespace
{
juce::ValueTree catalogueOf(std::initializer_list<std::array<const char*, 3>> entries)
{
    juce::ValueTree firmwares("firmwares");
    for (const auto& [name, version, fw] : entries)
    {
        juce::ValueTree entry("firmware");
        entry.setProperty("pid", 108, nullptr);
        if (name != nullptr)
            entry.setProperty("name", name, nullptr);
        if (version != nullptr)
            entry.setProperty("version", version, nullptr);
        entry.setProperty("fw", fw, nullptr);
        firmwares.appendChild(entry, nullptr);
    }
    return firmwares;
}
} // namespace

TEST(UpgradeVersionPicker, ListsEntriesAndKeepsItsOwnCopy)
{
    auto firmwares =
        catalogueOf({{"X", "1.0", "x.bin"}, {"Y", "1.1", "y.bin"}, {nullptr, nullptr, "z.bin"}});
    FirmwareSelectComponent picker(firmwares);
    EXPECT_EQ(picker.getName(), "DeviceSelectComponent");
    EXPECT_EQ(boxItems(picker.getVersionBox()),
              juce::StringArray({"X V1.0 (older)#1", "Y V1.1 (newest)#2", " V (older)#3"}));
    EXPECT_EQ(picker.getVersionBox().getSelectedId(), 2);

    // Later changes to the wizard's tree do not reach the picker.
    firmwares.getChild(1).setProperty("fw", "changed.bin", nullptr);
    firmwares.removeAllChildren(nullptr);
    picker.getVersionBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(picker.getSelectedIndex(), 1);
    EXPECT_EQ(picker.getCatalogue().getChild(1)["fw"].toString(), "y.bin");
}

TEST(UpgradeVersionPicker, DownloadsFromTheServerTheChosenEntryNames)
{
    const ScopedEnvironment server("PLIM_FIRMWARE_SERVER", "http://127.0.0.1:8123/base");
    FirmwareSelectComponent picker(
        catalogueOf({{"X", "1.0", "x/one.bin"}, {"Y", "1.1", "y/two.bin"}}));
    const auto chosenUrl = [&picker]
    {
        return korvo::FirmwareCatalogue::downloadUrl(picker.getCatalogue(),
                                                     picker.getSelectedIndex())
            .toString(false);
    };
    EXPECT_EQ(chosenUrl(), "http://127.0.0.1:8123/base/y/two.bin");
    picker.getVersionBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(chosenUrl(), "http://127.0.0.1:8123/base/x/one.bin");
}

TEST(UpgradeVersionPicker, NewestIsChosenAndTheDetailsFollowTheChoice)
{
    // Listed oldest first but for one, with dates and notes on some entries only.
    auto firmwares = catalogueOf({{"Q", "1.9", "a.bin"},
                                  {"Q", "1.10", "b.bin"},
                                  {"Q", "1.2", "c.bin"},
                                  {"Q", "1.10.0", "d.bin"}});
    firmwares.getChild(0).setProperty("date", "2025-11-03", nullptr);
    firmwares.getChild(1).setProperty("date", "2026-02-17", nullptr);
    firmwares.getChild(1).setProperty("notes", "Faster arpeggio.\nFixes a stuck key.", nullptr);
    firmwares.getChild(2).setProperty("notes", " Only notes. ", nullptr);
    FirmwareSelectComponent picker(firmwares);
    EXPECT_EQ(boxItems(picker.getVersionBox()),
              juce::StringArray({"Q V1.9, 2025-11-03 (older)#1", "Q V1.10, 2026-02-17 (newest)#2",
                                 "Q V1.2 (older)#3", "Q V1.10.0#4"}));

    struct Row
    {
        int id;
        bool older;
        const char* details;
    };
    const Row rows[] = {
        {2, false, "Released 2026-02-17.\nFaster arpeggio.\nFixes a stuck key."},
        {1, true,
         "Released 2025-11-03.\nNo release notes.\nThis is an older version: V1.10 is "
         "the newest."},
        {3, true, "Only notes.\nThis is an older version: V1.10 is the newest."},
        // The same version as the newest, written otherwise, is not older.
        {4, false, "No release notes."},
    };
    for (const auto& row : rows)
    {
        if (row.id != 2)
            picker.getVersionBox().setSelectedId(row.id, juce::sendNotificationSync);
        EXPECT_EQ(picker.getVersionBox().getSelectedId(), row.id);
        EXPECT_EQ(picker.isOlderChosen(), row.older) << row.id;
        EXPECT_EQ(picker.getDetails().getText(), row.details) << row.id;
    }

    // The details sit between the box and the buttons, where they can be read.
    const auto detailsArea = picker.getDetails().getBounds();
    EXPECT_GE(detailsArea.getY(), picker.getVersionBox().getBottom());
    EXPECT_LE(detailsArea.getBottom(), picker.getOkButton().getY());
    EXPECT_GE(detailsArea.getHeight(), 3 * 16) << "three lines of text";
}

TEST(UpgradeVersionPicker, EmptyCatalogueChoosesNothing)
{
    FirmwareSelectComponent picker(juce::ValueTree("firmwares"));
    EXPECT_EQ(picker.getVersionBox().getNumItems(), 0);
    EXPECT_EQ(picker.getSelectedIndex(), -1);
}

TEST(UpgradeVersionPicker, OkEndsWithOneAndCancelClosesAtOnce)
{
    const auto firmwares = catalogueOf({{"X", "1.0", "x.bin"}});
    {
        FirmwareSelectComponent picker(firmwares);
        PickerWindow window(picker);
        picker.buttonClicked(&picker.getOkButton());
        window.settle();
        EXPECT_EQ(window.finalResult(), 1);
    }
    {
        FirmwareSelectComponent picker(firmwares);
        PickerWindow window(picker);
        picker.buttonClicked(&picker.getCancelButton());
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        EXPECT_FALSE(window.window.isVisible());
        EXPECT_NE(window.finalResult(), 1);
    }
}
