// The attribute panel's parts, layout and state with nothing selected. What the boxes
// hold for a control, and what a choice writes, is in AttributeEditing.cpp.
#include "ui/editor/AttributePanel.h"

AttributePanel::AttributePanel(DeviceState& deviceState) : state(deviceState)
{
    // The panel only places its boxes; the pointer goes through it to what lies beneath.
    setInterceptsMouseClicks(false, true);

    int order = 0;
    for (const auto& place : places())
    {
        place.label.setColour(juce::Label::textColourId, juce::Colours::black);
        place.label.setJustificationType(juce::Justification::centred);
        // Each box carries its label's text as its title, so screen readers say the label
        // with the box's value; the label itself would only be said twice.
        place.label.setAccessible(false);
        addAndMakeVisible(place.label);
        addAndMakeVisible(place.box);
        place.box.setExplicitFocusOrder(++order);
        place.box.onChange = [this, &box = place.box]
        {
            if (onChoice != nullptr)
                onChoice(box);
        };
    }

    showNothingSelected();
    setSize(width, height);
}

AttributePanel::~AttributePanel() = default;

std::array<AttributePanel::BoxPlace, 4> AttributePanel::places()
{
    return {{
        {msgTypeBox, msgTypeLabel, "Msg Type", 0, 110},
        {channelBox, channelLabel, "Channel", 140, 110},
        {valueBox, valueLabel, "MIDI Message", 280, 200},
        {triggerBox, triggerLabel, "Trigger Mode", 510, 110},
    }};
}

void AttributePanel::resized()
{
    // One row: each box 30 pixels after the one before, its label overlapping it by two.
    for (const auto& place : places())
    {
        place.box.setBounds(place.x, 20, place.width, 22);
        place.label.setBounds(place.x, 0, place.width, 22);
    }
}

void AttributePanel::showNothingSelected()
{
    for (const auto& place : places())
    {
        setLabelText(place.label, place.box, place.firstLabel);
        place.label.setVisible(true);
        place.box.setVisible(true);
        place.box.clear(juce::dontSendNotification);
        place.box.getItemValues().clear();
        place.box.setEnabled(false);
    }
}

bool AttributePanel::isListOpen() const
{
    for (const auto* box : {&msgTypeBox, &channelBox, &valueBox, &triggerBox})
        if (box->isPopupActive())
            return true;
    return false;
}

std::unique_ptr<juce::AccessibilityHandler> AttributePanel::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::ignored);
}
