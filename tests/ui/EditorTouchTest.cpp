// Select by touch: a message from the controller in use selects the control that
// sends it and the status line shows it decoded; an edit that makes two controls
// send the same message is reported; nothing goes back to the controller.
#include "EditorFixture.h"

#include "support/Eventually.h"

#include <atomic>

namespace
{
/** A controller that only counts what the program sends it. */
struct CountingDevice : VirtualDevice
{
    void receive(const juce::String&, const juce::MidiMessage&) override { ++received; }
    std::atomic<int> received{0};
};

const juce::String port = "Quilla 3 mini";

class TouchTest : public EditorTest
{
protected:
    TouchTest() : EditorTest(juce::StringArray{})
    {
        midi.hub().addPorts(device, {port}, {port});
    }

    /** The controller sends a message; waits until the editor has shown something. */
    void touch(const juce::MidiMessage& message)
    {
        auto& line = editor().getStatusLine();
        line.setText({}, juce::dontSendNotification);
        midi.hub().sendToProgram(port, message);
        ASSERT_TRUE(eventually([&] { return line.getText().isNotEmpty(); }))
            << message.getDescription();
    }

    juce::String status() { return editor().getStatusLine().getText(); }

    std::shared_ptr<CountingDevice> device = std::make_shared<CountingDevice>();
};
} // namespace

TEST_F(TouchTest, AControlChangeSelectsItsControlAndTheBoxesShowItsMapping)
{
    auto& e = editor();
    ASSERT_EQ(e.getSession().getListenedInput(), port);
    touch(juce::MidiMessage::controllerEvent(1, 1, 64));
    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickUp());
    EXPECT_EQ(status(), "Joystick up: CC 1 Modulation(GM) = 64, channel 1");
    EXPECT_EQ(e.getAttributePanel().getMsgTypeBox().getText(), "1) CC");
    EXPECT_EQ(e.getAttributePanel().getChannelBox().getText(), "1");
    EXPECT_EQ(e.getAttributePanel().getValueBox().getText(), "1) Modulation(GM)");
    EXPECT_EQ(device->received, 0);
}

// Which message selects which control is the session's (EditorSessionTest); here,
// that the session's controls are the panel's widgets.
TEST_F(TouchTest, TheSessionsControlsAreThePanelsWidgets)
{
    auto& e = editor();
    for (const auto& row : selectableControls)
    {
        auto& widget = panel().widgetOf(row.control);
        EXPECT_EQ(widget.getTitle(), titleOf(row.control));
        EXPECT_EQ(widget.getCid(), row.cid) << widget.getTitle();

        // A click selects it in the session, and the session's selection is what the
        // panel shows.
        click(widget);
        EXPECT_EQ(e.getSession().getSelection(), row.control) << widget.getTitle();
        EXPECT_EQ(e.getPanel().findSelectedControl(), &widget);
    }
}

TEST_F(TouchTest, AMapsMessageTypeOutsideUserDefinedIsNotWhatTheControllerSends)
{
    // Cubase, joystick down picked as pitch bend: the map says so, the block (what the
    // controller was sent) does not. plim monitor names the same controls for these.
    auto& e = editor();
    choose(e.getControlModeBox(), 2); // 2) Cubase (MCP)
    click(panel().getJoystickDown());
    choose(e.getAttributePanel().getMsgTypeBox(), 2);
    ASSERT_EQ(state->getCurrentMap().getControlById(2)[Tags::type].toString(), "pitch");

    touch(juce::MidiMessage::controllerEvent(1, 2, 64));
    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickDown());
    touch(juce::MidiMessage::pitchWheel(1, 0));
    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickLeft());
}

TEST_F(TouchTest, AnEditThatMakesTwoControlsSendTheSameMessageIsReported)
{
    auto& e = editor();
    click(panel().getJoystickCentre());
    choose(e.getAttributePanel().getValueBox(), 64 + 1); // CC 64, the sustain button's
    EXPECT_EQ(status(), "Joystick centre button and Sustain button send the same message");
    EXPECT_EQ(ParameterBlock::valueOf(block(), 4), 64) << "the editor lets it be";

    // Undoing the edit and another channel both part them again.
    editor().keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(status(), "Quilla 3 mini connected");
    editor().keyPressed(juce::KeyPress('y', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(status(), "Joystick centre button and Sustain button send the same message");
    choose(e.getAttributePanel().getChannelBox(), 2);
    EXPECT_EQ(status(), "Quilla 3 mini connected");

    // While two controls send it, a touch selects the first of them.
    choose(e.getAttributePanel().getChannelBox(), 1);
    touch(juce::MidiMessage::controllerEvent(1, 64, 1));
    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickCentre());
    EXPECT_EQ(device->received, 0);
}

TEST_F(TouchTest, ListensOnlyWhileThePortIsThere)
{
    auto& e = editor();
    EXPECT_EQ(midi.hub().countListeners(port), 1);
    midi.hub().removePorts({port}, {port});
    e.getSession().pollPorts();
    EXPECT_TRUE(e.getSession().getListenedInput().isEmpty());

    midi.hub().addPorts(device, {port}, {port});
    e.getSession().pollPorts();
    EXPECT_EQ(midi.hub().countListeners(port), 1);
    touch(juce::MidiMessage::controllerEvent(1, 1, 5));
    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickUp());

    // Another device's ports coming and going leave the line and the input alone.
    const auto shown = status();
    midi.hub().addPorts(std::make_shared<CountingDevice>(), {"Other synth"}, {"Other synth"});
    e.getSession().pollPorts();
    EXPECT_EQ(status(), shown);
    EXPECT_EQ(midi.hub().countListeners(port), 1);
}

TEST_F(TouchTest, AMessageWhileAListIsOpenIsShownAndLeavesTheSelectionUnderIt)
{
    const auto joystickUp = juce::MidiMessage::controllerEvent(1, 1, 64);
    const auto upBytes = [this]
    {
        return std::vector<int>{nibbleOf(ParameterBlock::messageKindOf(block(), 3)),
                                ParameterBlock::channelOf(block(), 3),
                                ParameterBlock::valueOf(block(), 3)};
    };
    const auto upAtStart = upBytes();
    struct Case
    {
        MapComboBox& (AttributePanel::*box)();
        int pick; // an item other than the sustain button's default
    };
    const Case cases[] = {{&AttributePanel::getChannelBox, 5},
                          {&AttributePanel::getValueBox, 11},
                          {&AttributePanel::getTriggerBox, 2}};
    for (const auto& c : cases)
    {
        auto& e = editor();
        auto& box = (e.getAttributePanel().*c.box)();
        auto& sustain = panel().getSustainButton();
        SCOPED_TRACE(box.getTitle().toStdString());
        click(sustain);
        ASSERT_NE(box.getSelectedId(), c.pick);
        // Return opens the list (drawn once the message loop runs, which this test
        // does not let it do: there is no screen to draw it on).
        ASSERT_TRUE(box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        ASSERT_TRUE(box.isPopupActive()) << "the list is open";
        const auto items = itemTexts(box);

        e.getSession().handleControllerMessage(joystickUp);
        EXPECT_EQ(e.getPanel().findSelectedControl(), &sustain);
        EXPECT_EQ(itemTexts(box), items) << "the box is not refilled under its list";
        EXPECT_EQ(status(), "Joystick up: CC 1 Modulation(GM) = 64, channel 1");

        // The pick in the open list goes to the control it was opened for.
        box.hidePopup();
        choose(box, c.pick);
        EXPECT_EQ(upBytes(), upAtStart) << "joystick up is untouched";
        e.getAttributePanel().fillFor(sustain);
        EXPECT_EQ(box.getSelectedId(), c.pick) << "the sustain button has the pick";

        e.keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
        editorPointer.reset(); // with the list it was about to draw
    }

    // With the list closed, a message selects its control again.
    auto& e = editor();
    e.getSession().handleControllerMessage(joystickUp);
    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickUp());
    EXPECT_EQ(device->received, 0);
}
