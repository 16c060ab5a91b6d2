// The control panel's widgets and the mappable widget itself: what a widget
// holds before and after binding, what its setters leave in it and in the map,
// and which of the panel's pictures can be clicked.
#include "model/CtMap.h"
#include "model/ParameterBlock.h"
#include "support/FreshDeviceState.h"
#include "ui/CtModeComboBox.h"
#include "ui/MixerSection.h"

#include <gtest/gtest.h>

TEST(MappableButton, IsUnboundUntilMapped)
{
    MappableButton widget("x");
    EXPECT_EQ(widget.getCid(), -1);
    EXPECT_EQ(static_cast<int>(widget.getType()), -1);
    EXPECT_EQ(widget.getTypeValue(), juce::var(2));
    EXPECT_EQ(widget.getValueValue(), juce::var(0));
    EXPECT_EQ(widget.findColour(juce::TextButton::buttonOnColourId), juce::Colours::greenyellow);
}

TEST(MappableButton, BindsOnlyThePropertiesOfItsControl)
{
    FreshDeviceState state;
    auto map = state->getCurrentMap();

    MappableButton keys("keys");
    auto keysNode = map.getControlById(7);
    keys.setMapping(keysNode);
    EXPECT_EQ(keys.getCid(), 7);
    keys.setValue(6); // for the keys this is the octave
    EXPECT_EQ(keysNode.getProperty(Tags::ocva), juce::var(6));
    EXPECT_EQ(keysNode.getProperty(Tags::value), juce::var(0));
    EXPECT_EQ(keys.getValueValue(), juce::var(0));
    EXPECT_EQ(Defa::_send[29], 6);
    keys.setTranValue(2);
    keys.setCvValue(5);
    EXPECT_EQ(keysNode.getProperty(Tags::tranva), juce::var(2));
    EXPECT_EQ(keysNode.getProperty(Tags::cvva), juce::var(5));

    MappableButton arpeggio("arp");
    auto arpNode = map.getControlById(6);
    arpeggio.setMapping(arpNode);
    arpeggio.setResoValue(4);
    arpeggio.setChan(16);
    EXPECT_EQ(arpNode.getProperty(Tags::reso), juce::var(4));
    EXPECT_EQ(arpNode.getProperty(Tags::chan), juce::var(16));
    EXPECT_EQ(arpeggio.getChanValue(), juce::var(16));
    EXPECT_EQ(Defa::_send[19], 15);
    EXPECT_EQ(arpNode.getProperty(Tags::value), juce::var(2)); // never changed by the editor

    const std::pair<int, int> arpeggioStates[] = {{0, 1}, {1, 2}};
    for (auto [index, held] : arpeggioStates)
    {
        arpeggio.setArpeValue(index);
        EXPECT_EQ(arpeggio.getArpeggioValue(), juce::var(held));
        EXPECT_EQ(Defa::_send[20], held);
    }

    MappableButton button("button");
    auto buttonNode = map.getControlById(4);
    button.setMapping(buttonNode);
    button.setMsgType(14);
    button.setValue(99);
    button.setTrigValue(1);
    EXPECT_EQ(buttonNode.getProperty(Tags::type), juce::var("pitch"));
    EXPECT_EQ(buttonNode.getProperty(Tags::value), juce::var(99));
    EXPECT_EQ(button.getTriggerValue(), juce::var(1));
    EXPECT_FALSE(buttonNode.hasProperty("trigger"));
    EXPECT_EQ(Defa::_send[10], 0xE0);
    EXPECT_EQ(Defa::_send[12], 99);
    EXPECT_EQ(Defa::_send[13], 1);
}

TEST(MixerSection, KeyPicturesAreNeitherMappedNorClickable)
{
    FreshDeviceState state;
    MixerSection panel(*state);
    panel.setBounds(0, 0, 979, 434);
    panel.setVisible(true);
    for (auto* picture :
         {&panel.getTransposeKey(), &panel.getOctaveDownKey(), &panel.getOctaveUpKey()})
    {
        EXPECT_EQ(picture->getCid(), -1);
        EXPECT_EQ(static_cast<int>(picture->getType()), -1);
        EXPECT_FALSE(picture->isEnabled());
        // A click there reaches the panel itself, which ignores it.
        EXPECT_EQ(panel.getComponentAt(picture->getBounds().getCentre()), &panel);
    }
    EXPECT_EQ(panel.getComponentAt(panel.getJoystickUp().getBounds().getCentre()),
              &panel.getJoystickUp());
}

TEST(MixerSection, WidgetsStandForTheirControls)
{
    FreshDeviceState state;
    MixerSection panel(*state);
    const std::tuple<MappableButton*, int, int> expected[] = {
        {&panel.getKeysArea(), 7, CtKind::Piano},
        {&panel.getJoystickLeft(), 1, CtKind::Button},
        {&panel.getJoystickRight(), 1, CtKind::Button},
        {&panel.getJoystickUp(), 3, CtKind::Button},
        {&panel.getJoystickDown(), 2, CtKind::Button},
        {&panel.getJoystickCentre(), 4, CtKind::Button},
        {&panel.getSustainButton(), 5, CtKind::Button},
        {&panel.getArpeggioButton(), 6, CtKind::Button},
    };
    for (auto& [widget, cid, kind] : expected)
    {
        EXPECT_EQ(widget->getCid(), cid);
        EXPECT_EQ(static_cast<int>(widget->getType()), kind);
        EXPECT_EQ(widget->findColour(juce::TextButton::buttonOnColourId),
                  juce::Colour(MixerSection::selectionColour));
    }
    EXPECT_EQ(panel.getKeysArea().findColour(juce::TextButton::buttonColourId),
              juce::Colour(0x00000000));
    // The picture lies under everything else.
    EXPECT_EQ(panel.getChildComponent(0), &panel.getKeyboardPicture());
    EXPECT_EQ(panel.getChildComponent(1), &panel.getKeysArea());
}

TEST(MixerSection, RebindingFollowsTheCurrentMapAndKeepsToggleStates)
{
    FreshDeviceState state;
    MixerSection panel(*state);
    panel.getSustainButton().setToggleState(true, juce::dontSendNotification);
    state->setCtMode(CtMode::ProTools);
    panel.setButtonTypes();

    EXPECT_TRUE(panel.getSustainButton().getToggleState());
    panel.getSustainButton().setChan(9);
    EXPECT_EQ(state->getCurrentMap().getControlById(5).getProperty(Tags::chan), juce::var(9));
    state->setCtMode(CtMode::UserDefined);
    EXPECT_EQ(state->getCurrentMap().getControlById(5).getProperty(Tags::chan), juce::var(1));
}

TEST(CtModeComboBox, ListsSevenModesAndSelectsTheCurrentOne)
{
    const std::pair<CtMode::ID, juce::String> cases[] = {
        {CtMode::UserDefined, "7) User Defined (MCP)"},
        {CtMode::ProTools, "6) Pro Tools (HUI)"},
        {CtMode::Nuendo, "1) Nuendo (MCP)"},
    };
    for (auto& [mode, shown] : cases)
    {
        CtModeComboBox box(mode);
        EXPECT_EQ(box.getNumItems(), 7);
        EXPECT_EQ(box.getItemText(0), "1) Nuendo (MCP)");
        EXPECT_EQ(box.getText(), shown) << static_cast<int>(mode);
    }

    CtModeComboBox box(CtMode::UserDefined);
    for (int id = 1; id <= 7; ++id)
    {
        box.setSelectedId(id, juce::dontSendNotification);
        EXPECT_EQ(box.getSelectedMode().getType(), id - 1);
    }
}
