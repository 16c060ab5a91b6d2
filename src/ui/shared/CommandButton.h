// The class of the editor's command buttons ("Save File", "Send Data", ...):
// a plain text button by which the editor tells them apart from other buttons.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CommandButton : public juce::TextButton
{
public:
    CommandButton() : juce::TextButton(juce::String()) {}
    ~CommandButton() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CommandButton)
};
