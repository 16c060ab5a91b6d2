// A choice in an attribute box lands in the parameter block and in the control's
// node of the current map; message-type changes refill the value box; R resets;
// refreshing after a mode change keeps the selection and edits the new map.
#include "EditorFixture.h"

namespace
{
using WidgetOf = MappableButton& (ControllerPicture::*)();
using BoxOf = MapComboBox& (AttributePanel::*)();

// One choice and what it must leave behind. Member pointers name the widget and the box, so the
// table can be built before any editor exists and be applied to the fixture's editor later.
struct WriteCase
{
    const char* name;
    WidgetOf widget;
    BoxOf box;
    // Id of the item to choose, not the byte to be written. Channel 16 has id 16 and is stored as
    // 15, controller 7 has id 8 and is stored as 7, and "On" for the arpeggio has id 1 and is
    // stored as 1, so each row states both numbers.
    int itemId;
    int blockOffset;
    int expectedByte;
    int cid;
    const char* property; // nullptr: only the block changes
    // Compared as a var, in the map's own form, which can differ from the byte: channel 16 is 16
    // here but 15 in the block, and a message type is text here but a status byte there. Ignored
    // when property is null.
    juce::var expectedProperty;
};

const WriteCase writeCases[] = {
    {"pitch bend for joystick up", &ControllerPicture::getJoystickUp,
     &AttributePanel::getMsgTypeBox, 2, 5, 0xE0, 3, "type", "pitch"},
    {"control change for joystick left", &ControllerPicture::getJoystickLeft,
     &AttributePanel::getMsgTypeBox, 1, 0, 0xB0, 1, "type", "cc"},
    {"channel 16 for the first button", &ControllerPicture::getJoystickCentre,
     &AttributePanel::getChannelBox, 16, 11, 15, 4, "chan", 16},
    {"controller 7 for the second button", &ControllerPicture::getSustainButton,
     &AttributePanel::getValueBox, 8, 16, 7, 5, "value", 7},
    {"controller 10 for joystick up", &ControllerPicture::getJoystickUp,
     &AttributePanel::getValueBox, 11, 8, 10, 3, "value", 10},
    {"controller 10 for joystick down", &ControllerPicture::getJoystickDown,
     &AttributePanel::getValueBox, 11, 7, 10, 2, "value", 10},
    {"Toggle for the second button",
     &ControllerPicture::getSustainButton,
     &AttributePanel::getTriggerBox,
     2,
     17,
     1,
     5,
     nullptr,
     {}},
    {"On for the arpeggio",
     &ControllerPicture::getArpeggioButton,
     &AttributePanel::getTriggerBox,
     1,
     20,
     1,
     6,
     nullptr,
     {}},
    {"resolution 1/1", &ControllerPicture::getArpeggioButton, &AttributePanel::getMsgTypeBox, 9, 18,
     8, 6, "resolution", 8},
    {"velocity curve 3", &ControllerPicture::getKeysArea, &AttributePanel::getMsgTypeBox, 3, 31, 2,
     7, "curve", 2},
    {"octave +1", &ControllerPicture::getKeysArea, &AttributePanel::getValueBox, 6, 29, 5, 7,
     "octave", 5},
    {"transposition -4", &ControllerPicture::getKeysArea, &AttributePanel::getTriggerBox, 1, 30, 0,
     7, "transposition", 0},
    {"channel 3 for the keys", &ControllerPicture::getKeysArea, &AttributePanel::getChannelBox, 3,
     28, 2, 7, "chan", 3},
};
} // namespace

TEST_F(EditorTest, EachChoiceIsWrittenToTheBlockAndTheMap)
{
    auto& e = editor();
    for (auto& c : writeCases)
    {
        SCOPED_TRACE(c.name);
        // Each row must start from the defaults. Otherwise the pitch bend of the first row would
        // still hold when a later row picks a controller for joystick up, whose value box pitch
        // bend disables.
        state->getMapping().resetCurrentMap(); // the block too, in User Defined
        // Copied after the reset but before the click, so a byte changed by merely selecting the
        // control would also fail the comparison below.
        auto before = block();
        // Selecting comes first because the boxes are filled for the selected control, and an item
        // id has a meaning only among those items.
        click((panel().*c.widget)());
        choose((e.getAttributePanel().*c.box)(), c.itemId);

        EXPECT_EQ(byteAt(c.blockOffset), c.expectedByte);
        // Nothing else in the block moved.
        before[static_cast<size_t>(c.blockOffset)] = block()[static_cast<size_t>(c.blockOffset)];
        // The chosen byte was just copied over from the block, so it cannot fail here whatever its
        // value; only the other bytes are compared. Its value has its own check above.
        EXPECT_TRUE(before == block());
        // The trigger rows for the buttons stop here, as their choice has no counterpart in the
        // map that this table checks.
        if (c.property != nullptr)
        {
            EXPECT_EQ(state->getCurrentMap().getControlById(c.cid).getProperty(c.property),
                      c.expectedProperty);
        }
    }
}

TEST_F(EditorTest, PitchBendInUserDefinedRefillsAndDisablesTheValueBox)
{
    auto& e = editor();
    click(panel().getJoystickUp());
    // Makes sure that the box was usable before, so that finding it disabled below is the effect
    // of the message type.
    ASSERT_TRUE(e.getAttributePanel().getValueBox().isEnabled());
    choose(e.getAttributePanel().getMsgTypeBox(), 2);

    // In MIDI, 0xE0 is the status for pitch bend and 0xB0 the one for control change.
    EXPECT_EQ(byteAt(5), 0xE0);
    EXPECT_FALSE(e.getAttributePanel().getValueBox().isEnabled());
    // getItemText takes an index from 0, not an id, so this is the second item.
    EXPECT_EQ(e.getAttributePanel().getValueBox().getItemText(1), "1) --");
    EXPECT_EQ(e.getAttributePanel().getMsgTypeBox().getText(), "2) Pitch Bend");

    // Joystick down shares the status byte: it now shows pitch bend too.
    click(panel().getJoystickDown());
    EXPECT_EQ(e.getAttributePanel().getMsgTypeBox().getText(), "2) Pitch Bend");
    EXPECT_FALSE(e.getAttributePanel().getValueBox().isEnabled());
}

TEST_F(EditorTest, PitchBendInCubaseLeavesTheBlockAlone)
{
    auto& e = editor();
    choose(e.getControlModeBox(), 2); // 2) Cubase (MCP)
    ASSERT_EQ(state->getCurrentControlMode().getId(), ControlMode::Cubase);
    click(panel().getJoystickUp());
    choose(e.getAttributePanel().getMsgTypeBox(), 2);

    // Still the control change status: outside User Defined the message type does not reach the
    // block, and the value box keeps its controller names because it is not refilled for pitch
    // bend.
    EXPECT_EQ(byteAt(5), 0xB0);
    EXPECT_TRUE(e.getAttributePanel().getValueBox().isEnabled());
    EXPECT_EQ(e.getAttributePanel().getValueBox().getItemText(1), "1) Modulation(GM)");
}

TEST_F(EditorTest, ChangesWithNothingSelectedWriteNothing)
{
    auto& e = editor();
    const auto before = block();
    // The model box is the only box with items before a selection; the attribute
    // boxes get some here by hand.
    e.getAttributePanel().getChannelBox().addItem("9", 9);
    choose(e.getAttributePanel().getChannelBox(), 9);
    EXPECT_TRUE(before == block());
}

TEST_F(EditorTest, BoxesTheEditorDisablesOrHidesWriteNothing)
{
    // Both boxes hold items for these controls, so a choice can reach them.
    const std::tuple<const char*, WidgetOf, BoxOf, int> cases[] = {
        {"message type of an assignable button", &ControllerPicture::getSustainButton,
         &AttributePanel::getMsgTypeBox, 2},
        {"channel of the arpeggio button", &ControllerPicture::getArpeggioButton,
         &AttributePanel::getChannelBox, 9},
    };
    auto& e = editor();
    for (const auto& [name, widget, box, itemId] : cases)
    {
        SCOPED_TRACE(name);
        click((panel().*widget)());
        // Both snapshots are taken after the click, so they measure the choice alone.
        const auto blockBefore = block();
        // A ValueTree is a handle to shared data. Without createCopy this would refer to the live
        // map and the comparison below would hold even after a write.
        const auto map = state->getCurrentMap().getState().createCopy();
        choose((e.getAttributePanel().*box)(), itemId);
        EXPECT_TRUE(blockBefore == block());
        EXPECT_TRUE(map.isEquivalentTo(state->getCurrentMap().getState()));
    }
}

TEST_F(EditorTest, ResetKeyRestoresTheDefaultsAndKeepsTheSelection)
{
    auto& e = editor();
    click(panel().getJoystickUp());
    choose(e.getAttributePanel().getMsgTypeBox(), 2);
    // A second changed attribute shows that the reset covers more than the message type.
    choose(e.getAttributePanel().getChannelBox(), 4);
    ASSERT_EQ(byteAt(5), 0xE0);

    // The key is acted on and yet reported as unused, so it also travels on to the parent
    // components.
    EXPECT_FALSE(e.keyPressed(juce::KeyPress('r')));

    EXPECT_TRUE(block() == ParameterBlock::defaultBlock);
    // Compares addresses: the very same widget has to be selected, and the boxes below must
    // already show its default values without another click.
    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickUp());
    EXPECT_EQ(e.getAttributePanel().getMsgTypeBox().getText(), "1) CC");
    EXPECT_EQ(e.getAttributePanel().getChannelBox().getText(), "1");
    EXPECT_TRUE(e.getAttributePanel().getValueBox().isEnabled());
    EXPECT_EQ(state->getCurrentMap().getControlById(3).getProperty(Tags::type), juce::var("cc"));
}

TEST_F(EditorTest, ModeChangeRebindsToTheNewMapAndKeepsTheSelection)
{
    auto& e = editor();
    click(panel().getJoystickUp());
    choose(e.getControlModeBox(), 2); // Cubase

    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickUp());
    // One item for each controller from 0 to 127, so id 11 chosen next means controller 10.
    EXPECT_EQ(e.getAttributePanel().getValueBox().getNumItems(), 128);
    choose(e.getAttributePanel().getValueBox(), 11);

    auto cubase = state->getCurrentMap();
    ASSERT_EQ(cubase.getControlMode().getId(), ControlMode::Cubase);
    EXPECT_EQ(cubase.getControlById(3).getProperty(Tags::value), juce::var(10));

    choose(e.getControlModeBox(), 7); // back to User Defined
    // Fetched again after the mode change, since the variable above was taken while Cubase was
    // current. This map still has controller 1, which shows that the write went to the Cubase map
    // only.
    auto userDefined = state->getCurrentMap();
    EXPECT_EQ(userDefined.getControlById(3).getProperty(Tags::value), juce::var(1));
    // The block is one for all modes: the value chosen in Cubase is what it holds.
    EXPECT_EQ(e.getAttributePanel().getValueBox().getText(), "10) Pan(GM)");
}
