// How the program's message boxes look: JUCE's fourth-generation alert box with an icon of
// its own for each kind of message, so a failure never looks like "Done!".
#pragma once

#include "ui/shared/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MessageBoxLook : public juce::LookAndFeel_V4
{
public:
    /** The colour of each kind's icon. */
    static juce::Colour iconColour(MessageKind kind);

    /** Makes a message box of that kind, drawn by `look` (which must outlive it), with one
        "OK" button that Return and Escape press. */
    static std::unique_ptr<juce::AlertWindow> makeBox(MessageKind kind, const juce::String& title,
                                                      const juce::String& text,
                                                      MessageBoxLook& look);

    /** The kind a box made by makeBox() was made for; plain for any other alert window. */
    static MessageKind kindOf(const juce::Component& box);

    /** Where the icon goes in a box. */
    static juce::Rectangle<float> iconArea() { return {18.0f, 24.0f, 44.0f, 44.0f}; }

    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& box,
                      const juce::Rectangle<int>& textArea, juce::TextLayout& layout) override;
};
