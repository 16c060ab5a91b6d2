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
void noteFocusedPart()
{
    // The window's focus goes for a moment: it notes the focused part as it lets go.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (auto* peer = focused->getPeer())
            peer->handleFocusLoss();
}

void moveFocusTo(juce::Component& part)
{
    part.grabKeyboardFocus();
    if (part.getPeer() == nullptr || !part.hasKeyboardFocus(false))
        return;
    // The window notes the part, and the part takes the focus again.
    noteFocusedPart();
    part.grabKeyboardFocus();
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
