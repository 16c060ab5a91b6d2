// A drop-down list that screen readers call by its title and then say its value
// ("Channel, 1"), as they do for every other titled control. JUCE's own combo box
// gives its current text as its name, so the reader never says what the list is for.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TitledComboBox : public juce::ComboBox
{
public:
    TitledComboBox() : juce::ComboBox(juce::String()) {}
    ~TitledComboBox() override = default;

    /** A combo box's role, actions and expanded state, with the title as its name and
        the selected item's text as its value. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TitledComboBox)
};
