// Undo and redo in the editor: Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y over box choices (by list
// or arrow key), R and Load File bring the block, the maps, the boxes and the selection back;
// the model stays the connected controller's; Send Data is no step.
#include "EditorFixture.h"

#include "emulator/EmulatedController.h"
#include "emulator/EmulatedDevices.h"

namespace
{
// JUCE's commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so the same constants
// serve each platform.
const juce::KeyPress undoKey('z', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress redoKey('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier,
                             0);
const juce::KeyPress otherRedoKey('y', juce::ModifierKeys::commandModifier, 0);

// A snapshot of what undo and redo must restore, taken from the model and from the widgets, so
// that a restored block with stale boxes is noticed too.
struct Seen
{
    ParameterBlock::Block block;
    // Has to be a deep copy: a ValueTree is a handle to shared data, and a plain copy would follow
    // later edits and always match.
    juce::ValueTree modes;
    int pid;
    juce::StringArray boxes;
    // Compared by address, so snapshots are comparable only while the same editor lives.
    MappableButton* selected;
    int model;
    int mode;
};

class UndoTest : public EditorTest
{
protected:
    Seen seen()
    {
        auto& e = editor();
        return {block(),
                state->getModes().createCopy(),
                state->getPID(),
                {e.getAttributePanel().getMsgTypeBox().getText(),
                 e.getAttributePanel().getChannelBox().getText(),
                 e.getAttributePanel().getValueBox().getText(),
                 e.getAttributePanel().getTriggerBox().getText()},
                e.getPanel().findSelectedControl(),
                e.getModelBox().getSelectedItemIndex(),
                static_cast<int>(state->getCurrentControlMode())};
    }

    // Compares field by field so that a failure names the part that was not restored. The trees
    // need isEquivalentTo(), which compares content; == on a ValueTree asks whether both handles
    // share one object.
    static void expectSeen(const Seen& expected, const Seen& now)
    {
        EXPECT_EQ(now.block, expected.block);
        EXPECT_TRUE(now.modes.isEquivalentTo(expected.modes));
        EXPECT_EQ(now.pid, expected.pid);
        EXPECT_EQ(now.boxes, expected.boxes);
        EXPECT_EQ(now.selected, expected.selected);
        EXPECT_EQ(now.model, expected.model);
        EXPECT_EQ(now.mode, expected.mode);
    }

    // Also requires the editor to report the key as handled, which holds even when there is
    // nothing to undo or redo.
    void press(const juce::KeyPress& key) { EXPECT_TRUE(editor().keyPressed(key)); }
};
} // namespace

// Runs the cases as a chain: each is changed, undone and redone, and the next starts from the
// redone state. The order of the list therefore matters.
TEST_F(UndoTest, EachChangeIsOneStepBackAndForth)
{
    const auto file = juce::File::createTempFile("undo.plim");
    {
        // Writes the file for the "Load File" case from a second state in Logic mode, so loading
        // it brings a real change. The scope ends that state before the editor is used.
        FreshDeviceState other;
        other->setControlMode(ControlMode::Logic);
        ASSERT_TRUE(other->saveCurrentMapping(file).wasOk());
    }
    auto& e = editor();
    click(panel().getJoystickUp());

    struct Case
    {
        const char* name;
        std::function<void()> change;
        // Cases name one of the two redo keys, so both bindings are exercised.
        const juce::KeyPress* redo;
    };
    const std::vector<Case> cases{
        {"value box", [&] { choose(e.getAttributePanel().getValueBox(), 8); }, &redoKey},
        {"message type box", [&] { choose(e.getAttributePanel().getMsgTypeBox(), 2); },
         &otherRedoKey},
        {"channel box", [&] { choose(e.getAttributePanel().getChannelBox(), 11); }, &redoKey},
        {"Down in the value box",
         [&]
         {
             e.getAttributePanel().getValueBox().keyPressed(
                 juce::KeyPress(juce::KeyPress::downKey));
             // Lets pending messages run, so that a change the box announces asynchronously has
             // arrived before the next snapshot.
             pumpMessages();
         },
         &redoKey},
        {"R", [&] { e.keyPressed(juce::KeyPress('r')); }, &otherRedoKey},
        {"control mode box", [&] { choose(e.getControlModeBox(), 2); }, &redoKey},
        {"Load File",
         [&]
         {
             // The answer must be queued before the click that opens the file dialog.
             dialogs.answerFile(file);
             click(e.getCommandBar().getLoadButton());
         },
         &otherRedoKey},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto before = seen();
        c.change();
        const auto after = seen();
        // Guards against a case that changes nothing: its undo would take back the previous case's
        // step instead. A difference in either the block or the maps is enough.
        ASSERT_FALSE(after.block == before.block && after.modes.isEquivalentTo(before.modes));

        press(undoKey);
        expectSeen(before, seen());
        // Checked separately because the snapshot holds the mode from the state, not what this box
        // shows.
        EXPECT_EQ(e.getControlModeBox().getSelectedItemIndex(), before.mode);
        press(*c.redo);
        expectSeen(after, seen());
        // Go on from the state after the change, with the joystick up selected.
        if (e.getPanel().findSelectedControl() == nullptr)
            click(panel().getJoystickUp());
    }
    file.deleteFile();
}

// Makes two edits and undoes both, then edits and sends, to show that the restored data is what
// the boxes write to and what the controller receives.
TEST_F(UndoTest, UndoneEditsReachTheWidgetsAndTheBlockThatIsSent)
{
    auto& e = editor();
    click(panel().getJoystickUp());
    const auto start = seen();
    choose(e.getAttributePanel().getChannelBox(), 5);
    choose(e.getAttributePanel().getValueBox(), 20);

    press(undoKey);
    press(undoKey);
    expectSeen(start, seen());
    // After the undo a choice writes into the restored map, not into the old one.
    choose(e.getAttributePanel().getChannelBox(), 3);
    // Joystick up is control 3 in the map and in the block, and channel 3 is the value just
    // chosen.
    EXPECT_EQ(state->getCurrentMap().getControlById(3).getProperty(Tags::channel), juce::var(3));

    click(e.getCommandBar().getSendButton());
    auto sent = midi.controller()->getLastBlock();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(*sent, block());
    EXPECT_EQ(ParameterBlock::channelOf(block(), 3), 3);

    // Send Data is no step: one undo takes back the channel choice and nothing more.
    press(undoKey);
    expectSeen(start, seen());
    // The channel choice was the only step left, so an empty history here proves that sending
    // added none.
    EXPECT_FALSE(e.getSession().getHistory().canUndo());
    // Still one transfer after the undo: restoring a block does not send it.
    EXPECT_EQ(midi.controller()->getCompletedTransfers(), 1);
}

TEST_F(UndoTest, KeysWithoutHistoryChangeNothing)
{
    auto& e = editor();
    click(panel().getJoystickUp());
    const auto start = seen();
    press(undoKey);
    press(redoKey);
    expectSeen(start, seen());
    // A plain z is no undo.
    EXPECT_FALSE(e.keyPressed(juce::KeyPress('z')));
}

// The step is recorded under product id 108 and undone after the swap to 109. Neither undo nor
// redo may bring the old id back.
TEST_F(UndoTest, AfterAControllerSwapUndoAndRedoAddressTheControllerInUse)
{
    auto& e = editor();
    ASSERT_EQ(state->getPID(), 108);
    click(panel().getJoystickUp());
    choose(e.getAttributePanel().getChannelBox(), 5);

    // The session learns of the swap in pollPorts(), so both port changes come before that call.
    midi.hub().removePorts({"Quilla 3 mini"}, {"Quilla 3 mini"});
    EmulatedDevices::addDevice(midi.sharedHub(), "Quilla 4 mini");
    e.getSession().pollPorts();
    ASSERT_EQ(state->getPID(), 109);

    for (const auto* key : {&undoKey, &redoKey})
    {
        press(*key);
        EXPECT_EQ(state->getPID(), 109);
        EXPECT_EQ(e.getModelBox().getSelectedItemIndex(), 1);
    }
    // Undo and then redo have run, so the channel chosen before the swap is in the block again.
    EXPECT_EQ(ParameterBlock::channelOf(block(), 3), 5);
    click(e.getCommandBar().getSendButton());
    auto controller = midi.controller("Quilla 4 mini");
    EXPECT_EQ(controller->getCompletedTransfers(), 1);
    EXPECT_EQ(controller->getLastProductId(), 109);
}
