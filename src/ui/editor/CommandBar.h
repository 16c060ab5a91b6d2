// The editor's command buttons in their row along the bottom: Firmware Upgrade on the
// left; Connect, Send Data, Load File and Save File on the right. The bar places them;
// the editor gives each its onClick.
#pragma once

#include "ui/shared/CommandButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class CommandBar final : public juce::Component
{
public:
    CommandBar();
    ~CommandBar() override;

    CommandButton& getFirmwareButton() { return firmwareButton; }
    CommandButton& getConnectButton() { return connectButton; }
    CommandButton& getSendButton() { return sendButton; }
    CommandButton& getLoadButton() { return loadButton; }
    CommandButton& getSaveButton() { return saveButton; }

    /** Where the free stretch between Firmware Upgrade and Connect lies in the bar. */
    juce::Rectangle<int> getGapArea() const;

    void resized() override;
    /** Screen readers meet the buttons as parts of the editor itself: the bar is no
        element of its own. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The bar's size: the buttons, 23 pixels high, from the left one's left edge to the
        right one's right edge. */
    static constexpr int width = 810;
    static constexpr int height = 23;

private:
    /** A button, its text and where its left edge lies in the bar. */
    struct ButtonPlace
    {
        CommandButton& button;
        const char* text;
        int x;
    };
    /** The buttons from left to right, which is also Tab's way through them. */
    std::array<ButtonPlace, 5> places();

    CommandButton firmwareButton;
    CommandButton connectButton;
    CommandButton sendButton;
    CommandButton loadButton;
    CommandButton saveButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CommandBar)
};
