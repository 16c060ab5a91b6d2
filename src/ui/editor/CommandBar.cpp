/*
 * Lays out and labels the five buttons from one table, which the constructor and resized() both
 * walk, so a row's place in it also sets the Tab order. Setting the size at the end of the
 * constructor brings on resized().
 */
#include "ui/editor/CommandBar.h"

namespace
{
constexpr int buttonWidth = 94;
}

CommandBar::CommandBar()
{
    // The bar only places its buttons; the pointer goes through it to what lies beneath.
    setInterceptsMouseClicks(false, true);
    int order = 0;
    for (const auto& place : places())
    {
        place.button.setButtonText(place.text);
        place.button.setExplicitFocusOrder(++order);
        addAndMakeVisible(place.button);
    }
    setSize(width, height);
}

CommandBar::~CommandBar() = default;

std::array<CommandBar::ButtonPlace, 5> CommandBar::places()
{
    return {{
        {firmwareButton, "Firmware Upgrade", 0},
        {connectButton, "Connect", 398},
        {sendButton, "Send Data", 504},
        {loadButton, "Load File", 610},
        {saveButton, "Save File", 716},
    }};
}

juce::Rectangle<int> CommandBar::getGapArea() const
{
    // Reads the buttons' bounds, so it holds only once resized() has run: 94 + 9 = 103 to 398 - 7
    // = 391, 288 wide.
    const int left = firmwareButton.getRight() + 9;
    return {left, 0, connectButton.getX() - 7 - left, height};
}

void CommandBar::resized()
{
    for (const auto& place : places())
        place.button.setBounds(place.x, 0, buttonWidth, height);
}

std::unique_ptr<juce::AccessibilityHandler> CommandBar::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::ignored);
}
