// The picture of the controller and its widgets: which control each widget stands
// for, and which of the pictures can be clicked; the control-mode box.
#include "ui/editor/ControlModeComboBox.h"
#include "ui/editor/ControllerPicture.h"

#include <gtest/gtest.h>

// Checks, without a window, which control number and kind each widget of the picture reports, how
// the picture stacks its children and routes clicks, and how list ids in the mode box turn into
// modes. A bare widget reports -1 for both number and kind; widgets built by the picture already
// carry their control. Each test builds its own components, so they share no state.
TEST(MappableButton, StandsForNoControlUntilGivenOne)
{
    MappableButton widget("x");
    EXPECT_FALSE(widget.getControl().has_value());
    EXPECT_EQ(widget.getCid(), -1);
    EXPECT_EQ(static_cast<int>(widget.getKind()), -1);
    EXPECT_EQ(widget.findColour(juce::TextButton::buttonOnColourId), juce::Colours::greenyellow);
}

TEST(ControllerPicture, KeyPicturesAreNeitherMappedNorClickable)
{
    // Components start invisible and without size, and getComponentAt finds nothing in such a
    // panel, so both must be set before the lookups below.
    ControllerPicture panel;
    panel.setBounds(0, 0, 979, 434);
    panel.setVisible(true);
    for (auto* picture :
         {&panel.getTransposeKey(), &panel.getOctaveDownKey(), &panel.getOctaveUpKey()})
    {
        EXPECT_FALSE(picture->getControl().has_value());
        EXPECT_EQ(static_cast<int>(picture->getKind()), -1);
        // Being disabled would not by itself divert a click: getComponentAt ignores the enabled
        // state, hence the separate lookup at the centre.
        EXPECT_FALSE(picture->isEnabled());
        // A click there reaches the panel itself, which ignores it.
        EXPECT_EQ(panel.getComponentAt(picture->getBounds().getCentre()), &panel);
    }
    // The counter-check: a mapped widget is found, so the lookups above did not return the panel
    // merely because no child can be hit.
    EXPECT_EQ(panel.getComponentAt(panel.getJoystickUp().getBounds().getCentre()),
              &panel.getJoystickUp());
}

TEST(ControllerPicture, WidgetsStandForTheirControls)
{
    ControllerPicture panel;
    // Widget, control number, kind. Left and right share number 1, so a number alone does not
    // identify a widget.
    const std::tuple<MappableButton*, int, int> expected[] = {
        {&panel.getKeysArea(), 7, ControlKind::Piano},
        {&panel.getJoystickLeft(), 1, ControlKind::Button},
        {&panel.getJoystickRight(), 1, ControlKind::Button},
        {&panel.getJoystickUp(), 3, ControlKind::Button},
        {&panel.getJoystickDown(), 2, ControlKind::Button},
        {&panel.getJoystickCentre(), 4, ControlKind::Button},
        {&panel.getSustainButton(), 5, ControlKind::Button},
        {&panel.getArpeggioButton(), 6, ControlKind::Button},
    };
    for (auto& [widget, cid, kind] : expected)
    {
        EXPECT_EQ(widget->getCid(), cid);
        EXPECT_EQ(static_cast<int>(widget->getKind()), kind);
        EXPECT_EQ(widget->findColour(juce::TextButton::buttonOnColourId),
                  juce::Colour(ControllerPicture::selectionColour));
    }
    // Zero alpha keeps the unselected keys area from covering the keyboard picture beneath it.
    EXPECT_EQ(panel.getKeysArea().findColour(juce::TextButton::buttonColourId),
              juce::Colour(0x00000000));
    // The picture lies under everything else.
    EXPECT_EQ(panel.getChildComponent(0), &panel.getKeyboardPicture());
    // Child 0 is the rearmost, so the keys area sits directly in front of the picture.
    EXPECT_EQ(panel.getChildComponent(1), &panel.getKeysArea());
}

TEST(ControlModeComboBox, ListsSevenModesAndSelectsTheCurrentOne)
{
    const std::pair<ControlMode::ID, juce::String> cases[] = {
        {ControlMode::UserDefined, "7) User Defined (MCP)"},
        {ControlMode::ProTools, "6) Pro Tools (HUI)"},
        {ControlMode::Nuendo, "1) Nuendo (MCP)"},
    };
    for (auto& [mode, shown] : cases)
    {
        ControlModeComboBox box(mode);
        EXPECT_EQ(box.getNumItems(), 7);
        EXPECT_EQ(box.getItemText(0), "1) Nuendo (MCP)");
        EXPECT_EQ(box.getText(), shown) << static_cast<int>(mode);
    }

    ControlModeComboBox box(ControlMode::UserDefined);
    // Ids start at 1 because a ComboBox keeps 0 for no selection; id 1 gives mode 0 and id 7 gives
    // mode 6.
    for (int id = 1; id <= 7; ++id)
    {
        box.setSelectedId(id, juce::dontSendNotification);
        EXPECT_EQ(box.getSelectedMode().getId(), id - 1);
    }
}
