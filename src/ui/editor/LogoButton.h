// The maker's logo as a button, for screen readers: it is named by its title ("About
// Quilla mini Plim") and pressing it runs onClick. It paints nothing, since the editor
// paints the logo under it, and lets the pointer through to the editor, which shows its
// "About.." bubble and opens the box on a primary click itself. The keyboard reaches the box with
// F1, so the button is not a stop of Tab.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LogoButton final : public juce::Button
{
public:
    explicit LogoButton(const juce::String& title) : juce::Button(title)
    {
        setTitle(title);
        setWantsKeyboardFocus(false);
        setInterceptsMouseClicks(false, false);
    }

    void paintButton(juce::Graphics&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LogoButton)
};
