// Selecting a control on the editor's picture and what the four attribute boxes
// then show: labels, visibility, enablement, items and the selected entry, for
// every class of control, and in the modes that change the value list.
#include "EditorFixture.h"

namespace
{
using WidgetOf = MappableButton& (ControllerPicture::*)();

// What one attribute box must look like once a control is selected. The fields are independent of
// each other: the joystick rows expect a trigger box that is hidden yet still enabled, with no
// items.
struct BoxExpectation
{
    // Holds for the box and for its label, which must be shown or hidden together.
    bool visible;
    bool enabled;
    int numItems;
    juce::String selectedText; // empty: nothing selected
};

// One row of the table below: the control to click and what the panel must show afterwards. The
// channel label has no field here because it reads "Channel" for every control.
struct SelectionCase
{
    const char* name;
    // An accessor rather than a button, since the table is built before any editor exists; the
    // test calls it on the panel of its own editor.
    WidgetOf widget;
    const char* msgTypeLabel;
    const char* valueLabel;
    const char* triggerLabel;
    BoxExpectation msgType, channel, value, trigger;
};

// What a fresh run in User Defined shows for each control.
const SelectionCase selectionCases[] = {
    {"joystick left",
     &ControllerPicture::getJoystickLeft,
     "Msg Type",
     "MIDI Message",
     "Trigger Mode",
     {true, true, 2, "2) Pitch Bend"},
     {true, true, 16, "1"},
     {true, false, 128, "0) --"},
     {false, true, 0, ""}},
    {"joystick right",
     &ControllerPicture::getJoystickRight,
     "Msg Type",
     "MIDI Message",
     "Trigger Mode",
     {true, true, 2, "2) Pitch Bend"},
     {true, true, 16, "1"},
     {true, false, 128, "0) --"},
     {false, true, 0, ""}},
    {"joystick up",
     &ControllerPicture::getJoystickUp,
     "Msg Type",
     "MIDI Message",
     "Trigger Mode",
     {true, true, 2, "1) CC"},
     {true, true, 16, "1"},
     {true, true, 128, "1) Modulation(GM)"},
     {false, true, 0, ""}},
    {"joystick down",
     &ControllerPicture::getJoystickDown,
     "Msg Type",
     "MIDI Message",
     "Trigger Mode",
     {true, true, 2, "1) CC"},
     {true, true, 16, "1"},
     {true, true, 128, "2) Breath"},
     {false, true, 0, ""}},
    {"first assignable button",
     &ControllerPicture::getJoystickCentre,
     "Msg Type",
     "MIDI Message",
     "Trigger Mode",
     {true, false, 2, "1) CC"},
     {true, true, 16, "1"},
     {true, true, 128, "67) Soft Pedal(Gs)"},
     {true, true, 2, "Momentary"}},
    {"second assignable button",
     &ControllerPicture::getSustainButton,
     "Msg Type",
     "MIDI Message",
     "Trigger Mode",
     {true, false, 2, "1) CC"},
     {true, true, 16, "1"},
     {true, true, 128, "64) Hold Pedal #1*(GM)"},
     {true, true, 2, "Momentary"}},
    {"arpeggio button",
     &ControllerPicture::getArpeggioButton,
     "Resolution",
     "MIDI Message",
     "Arpeggio",
     {true, true, 9, "2) 1/24"},
     {false, true, 16, ""},
     {false, true, 0, ""},
     {true, true, 2, "Off"}},
    {"keys",
     &ControllerPicture::getKeysArea,
     "Velocity Curve",
     "Octave",
     "Transposition",
     {true, true, 7, "Curve 1"},
     {true, true, 16, "1"},
     {true, true, 9, "0"},
     {true, true, 9, "0"}},
};

// Compares a box and its label with one expectation. It uses EXPECT throughout, so a single run
// reports every difference in a box instead of stopping at the first.
void expectBox(const MapComboBox& box, const juce::Label& label, const BoxExpectation& expected,
               const char* what)
{
    // Adds the name of the box to each failure, because the same checks run for four boxes per
    // control.
    SCOPED_TRACE(what);
    EXPECT_EQ(box.isVisible(), expected.visible);
    EXPECT_EQ(label.isVisible(), expected.visible);
    EXPECT_EQ(box.isEnabled(), expected.enabled);
    EXPECT_EQ(box.getNumItems(), expected.numItems);
    EXPECT_EQ(box.getText(), expected.selectedText);
    // The text alone can't tell an empty selection from a selected entry, so the index is checked
    // too. For the arpeggio button's channel box, the expected text is "", isNotEmpty() gives
    // false, and the index must be negative although the list holds 16 items.
    EXPECT_EQ(box.getSelectedItemIndex() >= 0, expected.selectedText.isNotEmpty());
    // A screen reader names the box after its label.
    EXPECT_EQ(box.getTitle(), label.getText());
}
} // namespace

// Before the first click there is no control to describe, so the lists are empty, while the labels
// already carry their default wording.
TEST_F(EditorTest, StartsWithNothingSelectedAndEmptyBoxes)
{
    auto& e = editor();
    EXPECT_EQ(e.getPanel().findSelectedControl(), nullptr);
    for (auto* box :
         {&e.getAttributePanel().getMsgTypeBox(), &e.getAttributePanel().getChannelBox(),
          &e.getAttributePanel().getValueBox(), &e.getAttributePanel().getTriggerBox()})
        EXPECT_EQ(box->getNumItems(), 0);
    EXPECT_EQ(e.getAttributePanel().getMsgTypeLabel().getText(), "Msg Type");
    EXPECT_EQ(e.getAttributePanel().getChannelLabel().getText(), "Channel");
    EXPECT_EQ(e.getAttributePanel().getValueLabel().getText(), "MIDI Message");
    EXPECT_EQ(e.getAttributePanel().getTriggerLabel().getText(), "Trigger Mode");
}

// All rows run in one editor, one after the other, so each click must also clear what the previous
// control left behind. The value box, for instance, is disabled for "joystick right" and must be
// enabled again for "joystick up", and the channel box hidden by the arpeggio button must return
// for the keys. Reordering the table changes which transitions are covered.
TEST_F(EditorTest, SelectingEachControlFillsTheBoxesForItsClass)
{
    auto& e = editor();
    for (auto& c : selectionCases)
    {
        SCOPED_TRACE(c.name);
        // The outer parentheses are needed: a call binds tighter than .*, so the member pointer
        // has to be applied to the panel before the accessor can be called.
        auto& widget = (panel().*c.widget)();
        click(widget);

        EXPECT_EQ(e.getPanel().findSelectedControl(), &widget);
        // findSelectedControl() returns a single button and would not reveal a second one left
        // switched on. Counting the toggled buttons among the panel's children shows that the
        // previous control was released; children of other types fail the cast and are skipped.
        int selectedCount = 0;
        for (auto* child : panel().getChildren())
            if (auto* b = dynamic_cast<MappableButton*>(child); b != nullptr && b->getToggleState())
                ++selectedCount;
        EXPECT_EQ(selectedCount, 1);

        EXPECT_EQ(e.getAttributePanel().getMsgTypeLabel().getText(), c.msgTypeLabel);
        EXPECT_EQ(e.getAttributePanel().getValueLabel().getText(), c.valueLabel);
        EXPECT_EQ(e.getAttributePanel().getTriggerLabel().getText(), c.triggerLabel);
        EXPECT_EQ(e.getAttributePanel().getChannelLabel().getText(), "Channel");
        expectBox(e.getAttributePanel().getMsgTypeBox(), e.getAttributePanel().getMsgTypeLabel(),
                  c.msgType, "message-type box");
        expectBox(e.getAttributePanel().getChannelBox(), e.getAttributePanel().getChannelLabel(),
                  c.channel, "channel box");
        expectBox(e.getAttributePanel().getValueBox(), e.getAttributePanel().getValueLabel(),
                  c.value, "value box");
        expectBox(e.getAttributePanel().getTriggerBox(), e.getAttributePanel().getTriggerLabel(),
                  c.trigger, "trigger box");
    }
}

// Checks the wording and order of the lists, where the table above checks only their length and
// the selected entry. Each click refills the same boxes, so the expectations after it belong to
// that control alone.
TEST_F(EditorTest, ItemListsReadAsTheUserSeesThem)
{
    auto& e = editor();
    click(panel().getJoystickUp());
    EXPECT_EQ(itemTexts(e.getAttributePanel().getMsgTypeBox()),
              juce::StringArray({"1) CC", "2) Pitch Bend"}));
    // This list counts from 0, so index and controller number agree: index 64 reads "64) ...". The
    // lists for message type and resolution count from 1.
    EXPECT_EQ(e.getAttributePanel().getValueBox().getItemText(0), "0) Bank MSB*(GS)");
    EXPECT_EQ(e.getAttributePanel().getValueBox().getItemText(64), "64) Hold Pedal #1*(GM)");
    // The value list carries the controller number of each entry.
    EXPECT_EQ(e.getAttributePanel().getValueBox().getItemValues().size(), 128);
    // Index 100 must give controller 100; the size check before it only proves that there are 128
    // values, not that they are in order.
    EXPECT_EQ(e.getAttributePanel().getValueBox().getItemValues()[100], 100);
    EXPECT_EQ(itemTexts(e.getAttributePanel().getChannelBox())[15], "16");

    click(panel().getArpeggioButton());
    EXPECT_EQ(itemTexts(e.getAttributePanel().getMsgTypeBox()),
              juce::StringArray({"1) 1/32", "2) 1/24", "3) 1/16", "4) 1/12", "5) 1/8", "6) 1/6",
                                 "7) 1/4", "8) 1/2", "9) 1/1"}));
    // "On" comes first, so the default "Off" in the table above is the second entry, not the
    // first.
    EXPECT_EQ(itemTexts(e.getAttributePanel().getTriggerBox()), juce::StringArray({"On", "Off"}));

    click(panel().getKeysArea());
    // Nine entries with zero in the middle at index 4; the positive ones carry a plus sign.
    EXPECT_EQ(itemTexts(e.getAttributePanel().getValueBox()),
              juce::StringArray({"-4", "-3", "-2", "-1", "0", "+1", "+2", "+3", "+4"}));
    EXPECT_EQ(itemTexts(e.getAttributePanel().getMsgTypeBox())[6], "Curve 7");
}

// The two joystick directions are separate buttons on the picture but share control 1 in the map.
// A channel picked while the right one is selected must therefore appear when the left one is
// clicked.
TEST_F(EditorTest, LeftAndRightEditTheSameControl)
{
    auto& e = editor();
    click(panel().getJoystickLeft());
    click(panel().getJoystickRight());
    EXPECT_FALSE(panel().getJoystickLeft().getToggleState());
    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickRight());

    // The second argument is the item's one-based id, so 5 picks the fifth channel, "5".
    choose(e.getAttributePanel().getChannelBox(), 5);
    click(panel().getJoystickLeft());
    EXPECT_EQ(e.getAttributePanel().getChannelBox().getText(), "5");
    // Reads the map itself, so the test would also fail if the boxes merely remembered the choice
    // without storing it.
    EXPECT_EQ(state->getCurrentMap().getControlById(1).getProperty(Tags::channel), juce::var(5));
}

// Pro Tools mode replaces the 128 controller names with a shorter list. The mode is chosen before
// the button is clicked, so the click fills the value box for that mode.
TEST_F(EditorTest, ProToolsOffersItsFiftyControlNames)
{
    auto& e = editor();
    choose(e.getControlModeBox(), 6); // 6) Pro Tools (HUI)
    // Stops here if the mode did not change, since the expectations below hold for Pro Tools only.
    ASSERT_EQ(state->getCurrentControlMode().getId(), ControlMode::ProTools);

    click(panel().getSustainButton());
    auto& box = e.getAttributePanel().getValueBox();
    // The loop reads indices 0 to 49, so the length has to be right before it starts.
    ASSERT_EQ(box.getNumItems(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(box.getItemText(i), juce::String(i) + ") " +
                                          NameTables::protoolsControlNames[static_cast<size_t>(i)]);
    // The loop compares the box with the name table, so an altered table would still pass; these
    // literal names pin the first entries as well.
    EXPECT_EQ(box.getItemText(0), "0) Vol.1");
    EXPECT_EQ(box.getItemText(1), "1) Vol.2");
    EXPECT_EQ(box.getItemValues()[49], 49);
}

// Covers the panel's widgets, including the transpose and octave keys that the selection table
// leaves out, and then the boxes, whose titles change with the selected control.
TEST_F(EditorTest, WidgetsAndBoxesCarryTitlesForScreenReaders)
{
    const std::pair<WidgetOf, const char*> titles[] = {
        {&ControllerPicture::getJoystickLeft, "Joystick left"},
        {&ControllerPicture::getJoystickRight, "Joystick right"},
        {&ControllerPicture::getJoystickUp, "Joystick up"},
        {&ControllerPicture::getJoystickDown, "Joystick down"},
        {&ControllerPicture::getJoystickCentre, "Joystick centre button"},
        {&ControllerPicture::getSustainButton, "Sustain button"},
        {&ControllerPicture::getArpeggioButton, "Arpeggio button"},
        {&ControllerPicture::getKeysArea, "Keys"},
        {&ControllerPicture::getTransposeKey, "Transpose/octave key"},
        {&ControllerPicture::getOctaveDownKey, "Octave down"},
        {&ControllerPicture::getOctaveUpKey, "Octave up"},
    };
    for (auto& [widget, title] : titles)
        EXPECT_EQ((panel().*widget)().getTitle(), title);

    auto& e = editor();
    // Read before any click, so this is the title that goes with the default label. After the keys
    // are selected the same box must be called "Octave".
    EXPECT_EQ(e.getAttributePanel().getValueBox().getTitle(), "MIDI Message");
    click(panel().getKeysArea());
    EXPECT_EQ(e.getAttributePanel().getMsgTypeBox().getTitle(), "Velocity Curve");
    EXPECT_EQ(e.getAttributePanel().getValueBox().getTitle(), "Octave");
    EXPECT_EQ(e.getAttributePanel().getTriggerBox().getTitle(), "Transposition");
}
