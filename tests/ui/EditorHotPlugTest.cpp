// The editor following the port lists while it runs: a controller plugged in
// after start is taken as at start, one that vanishes is reported and taken back,
// a port picked with Connect stays, and the status line says all that.
#include "EditorFixture.h"

#include "BinaryData.h"

#include "emulator/EmulatedController.h"
#include "emulator/EmulatedDevices.h"
#include "support/Eventually.h"

namespace
{
const juce::String noController =
    juce::CharPointer_UTF8("No controller connected \xe2\x80\x94 plug one in or press Connect");

class HotPlugTest : public EditorTest
{
protected:
    HotPlugTest() : EditorTest({"Other synth"}) {}

    void plug(const juce::String& name) { EmulatedDevices::addDevice(midi.sharedHub(), name); }
    void unplug(const juce::String& name) { midi.hub().removePorts({name}, {name}); }

    juce::String status() { return editor().getStatusLine().getText(); }

    juce::StringArray messageTexts()
    {
        juce::StringArray texts;
        for (const auto& shown : dialogs.shown(ScriptedDialogs::Kind::messageAsync))
            texts.add(shown.text);
        return texts;
    }
};
} // namespace

TEST_F(HotPlugTest, AControllerPluggedInAfterStartIsTakenWithinASecondAndReceivesSendData)
{
    auto& e = editor();
    EXPECT_EQ(status(), noController);
    EXPECT_EQ(state->getPID(), 108);

    plug("Quilla 4 mini");
    // The editor's own timer notices it; nothing here asks it to look.
    ASSERT_TRUE(eventually([&] { return status() == "Quilla 4 mini connected"; }, 1500))
        << status();
    EXPECT_EQ(e.getSession().getPort(), "Quilla 4 mini");
    EXPECT_EQ(state->getPID(), 109);
    EXPECT_EQ(e.getModelBox().getSelectedItemIndex(), 1);
    EXPECT_EQ(e.getPanel().getKeyboardPicture().getImage(),
              juce::ImageCache::getFromMemory(BinaryData::kbd4_png, BinaryData::kbd4_pngSize));
    auto controller = midi.controller("Quilla 4 mini");
    EXPECT_EQ(controller->getCompletedTransfers(), 0) << "noticing a port sends nothing";

    click(e.getCommandBar().getSendButton());
    EXPECT_EQ(messageTexts(), juce::StringArray("Done!"));
    EXPECT_EQ(controller->getCompletedTransfers(), 1);
    EXPECT_EQ(controller->getLastProductId(), 109);
}

TEST_F(HotPlugTest, APortThatVanishesIsReportedFailsSendDataAndIsUsedAgainWhenBack)
{
    plug("Quilla 3 mini");
    auto& e = editor();
    ASSERT_EQ(status(), "Quilla 3 mini connected");

    unplug("Quilla 3 mini");
    e.getSession().pollPorts();
    EXPECT_EQ(status(), "Quilla 3 mini unplugged");
    // Screen readers are told of each change once it has settled, not of the line's first text.
    EXPECT_TRUE(eventually(
        [&] { return dialogs.announced() == juce::StringArray("Quilla 3 mini unplugged"); }))
        << dialogs.announced().joinIntoString("|");
    click(e.getCommandBar().getSendButton());
    EXPECT_EQ(messageTexts(), juce::StringArray("Quilla 3 mini: device does not exist"));

    plug("Quilla 3 mini");
    e.getSession().pollPorts();
    EXPECT_EQ(status(), "Quilla 3 mini connected");
    click(e.getCommandBar().getSendButton());
    EXPECT_EQ(midi.controller("Quilla 3 mini")->getCompletedTransfers(), 1);
    EXPECT_TRUE(eventually(
        [&]
        {
            return dialogs.announced() ==
                   juce::StringArray({"Quilla 3 mini unplugged", "Quilla 3 mini connected"});
        }))
        << dialogs.announced().joinIntoString("|");
}

TEST_F(HotPlugTest, APortPickedWithConnectIsNotReplacedByAnotherController)
{
    plug("Quilla 3 mini");
    plug("Quilla 4 mini");
    auto& e = editor();
    dialogs.answerDialog(
        [&](juce::Component& content)
        {
            auto* dialog = dynamic_cast<ConnectDialog*>(&content);
            if (dialog == nullptr)
                return 0;
            dialog->getDeviceBox().setSelectedId(2, juce::sendNotificationSync);
            dialog->buttonClicked(&dialog->getConnectButton());
            return 1;
        });
    click(e.getCommandBar().getConnectButton());
    ASSERT_EQ(e.getSession().getPort(), "Quilla 4 mini");
    EXPECT_TRUE(e.getSession().getLink().isPickedByUser());

    unplug("Quilla 4 mini");
    e.getSession().pollPorts();
    EXPECT_EQ(status(), "Quilla 4 mini unplugged");
    EXPECT_EQ(e.getSession().getPort(), "Quilla 4 mini");
    EXPECT_EQ(state->getPID(), 109);

    plug("Quilla 4 mini");
    e.getSession().pollPorts();
    EXPECT_EQ(status(), "Quilla 4 mini connected");
}

TEST_F(HotPlugTest, StatusLineSitsInFreeSpaceAndScreenReadersReadIt)
{
    auto& e = editor();
    const auto bounds = e.getStatusLine().getBounds();
    EXPECT_TRUE(e.getLocalBounds().contains(bounds));
    // The picture (which spans the window) and the rows of boxes and of buttons (the line
    // lies in the buttons' row) only place their parts: those must stay clear of the line.
    const juce::Component* placers[] = {&e.getPanel(), &e.getAttributePanel(), &e.getCommandBar()};
    for (auto* child : e.getChildren())
    {
        if (child == &e.getStatusLine() || !child->isVisible())
            continue;
        if (std::find(std::begin(placers), std::end(placers), child) == std::end(placers))
        {
            EXPECT_FALSE(child->getBounds().intersects(bounds)) << child->getTitle();
            continue;
        }
        for (auto* part : child->getChildren())
        {
            if (part->isVisible())
            {
                EXPECT_FALSE(e.getLocalArea(child, part->getBounds()).intersects(bounds))
                    << part->getTitle();
            }
        }
    }

    // A label's text is what screen readers read as its title.
    auto& line = e.getStatusLine();
    EXPECT_TRUE(line.isAccessible());
    EXPECT_TRUE(line.isVisible());
    EXPECT_EQ(line.getDescription(), "Controller status");
    EXPECT_EQ(line.getText(), noController);
}
