// The class of the program's push buttons ("Save File", "Send Data", the wizard's steps,
// OK and Cancel): a plain text button that Return and space press while it has the
// keyboard focus. The editor also tells its command buttons apart from other buttons by it.
#pragma once

#include "ui/shared/KeyboardControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CommandButton : public juce::TextButton
{
public:
    explicit CommandButton(const juce::String& buttonText = {}) : juce::TextButton(buttonText) {}
    ~CommandButton() override = default;

    bool keyPressed(const juce::KeyPress& key) override
    {
        if (KeyboardControls::pressesButton(key) && isEnabled())
        {
            triggerClick();
            return true;
        }
        return juce::TextButton::keyPressed(key);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CommandButton)
};
