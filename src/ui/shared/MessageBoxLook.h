// How the program's message boxes and questions look: JUCE's fourth-generation alert box with
// an icon of its own for each kind of message, so a failure never looks like "Done!", and a
// focus ring around the button that Return presses.
#pragma once

#include "ui/shared/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MessageBoxLook : public juce::LookAndFeel_V4
{
public:
    /** The colour of each kind's icon. */
    static juce::Colour iconColour(MessageKind kind);

    /** Makes a message box of that kind, drawn by `look` (which must outlive it), with one
        "OK" button that Return and Escape press. Every box made here has the keyboard focus
        on a button when it opens, and a focus ring around the button that has it. */
    static std::unique_ptr<juce::AlertWindow> makeBox(MessageKind kind, const juce::String& title,
                                                      const juce::String& text,
                                                      MessageBoxLook& look);
    /** A question with "OK" (modal result 1, the focused one, which Return presses) and
        "Cancel" (0, which Escape presses). */
    static std::unique_ptr<juce::AlertWindow> makeOkCancelBox(MessageKind kind,
                                                              const juce::String& title,
                                                              const juce::String& text,
                                                              MessageBoxLook& look);
    /** A question whose answers are to go on (goOnText, modal result 1) or to go back
        (goBackText, 0). Going back is the safe answer: its button has the focus when the box
        opens, and Return and Escape press it; Tab reaches the other one. */
    static std::unique_ptr<juce::AlertWindow> makeGoOnOrGoBackBox(MessageKind kind,
                                                                  const juce::String& title,
                                                                  const juce::String& text,
                                                                  const juce::String& goOnText,
                                                                  const juce::String& goBackText,
                                                                  MessageBoxLook& look);

    /** The kind a box made by makeBox() was made for; plain for any other alert window. */
    static MessageKind kindOf(const juce::Component& box);

    /** Where the icon goes in a box. */
    static juce::Rectangle<float> iconArea() { return {18.0f, 24.0f, 44.0f, 44.0f}; }

    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& box,
                      const juce::Rectangle<int>& textArea, juce::TextLayout& layout) override;
};
