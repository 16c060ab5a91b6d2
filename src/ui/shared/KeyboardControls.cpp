#include "ui/shared/KeyboardControls.h"

namespace KeyboardControls
{
bool pressesButton(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    if (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;
    return key.isKeyCode(juce::KeyPress::returnKey) || key.isKeyCode(juce::KeyPress::spaceKey);
}

bool pressDefaultButtonOnReturn(const juce::KeyPress& key, juce::Button& defaultButton)
{
    if (!key.isKeyCode(juce::KeyPress::returnKey) || !defaultButton.isEnabled())
        return false;
    defaultButton.triggerClick();
    return true;
}
} // namespace KeyboardControls

ChoiceBox::ChoiceBox(ReturnKey returnKeyUse)
    : returnKey(returnKeyUse)
{
}

ChoiceBox::~ChoiceBox() = default;

bool ChoiceBox::keyPressed(const juce::KeyPress& key)
{
    const juce::KeyPress opensList(juce::KeyPress::returnKey);
    if (key.isKeyCode(juce::KeyPress::spaceKey))
        return juce::ComboBox::keyPressed(opensList);
    if (key.isKeyCode(juce::KeyPress::returnKey) && returnKey == ReturnKey::leftToDialog)
        return false;
    return juce::ComboBox::keyPressed(key);
}
