// The keys every button, drop-down box and dialog of the program answers, so that the
// whole program works from the keyboard alone: Return or space presses the focused
// button, arrows change a box's value and space opens its list, and in a dialog Return
// presses its default button (OK, Connect) unless the focused part takes the key itself.
#pragma once

#include "ui/shared/TitledComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace KeyboardControls
{
/** Whether the key presses a focused button: Return or space, without Ctrl, Alt or Cmd. */
bool pressesButton(const juce::KeyPress& key);

/** Presses `defaultButton` for Return (when it is enabled) and says whether it did; a
    dialog's content calls it from its keyPressed(), which sees only the keys its focused
    part left over. */
bool pressDefaultButtonOnReturn(const juce::KeyPress& key, juce::Button& defaultButton);

/** Has the window of the part that has the keyboard focus note that part as the one to give
    the focus back to when the system next hands the window the focus (before a dialog takes
    it: the system's notice that the window lost the focus often comes too late to note
    anything). */
void noteFocusedPart();

/** Gives `part` the keyboard focus for good, also just after a dialog has closed: its window
    then still waits for the system to hand it the focus back, and would, once the system
    does, put the focus back on the part that had it when the dialog opened. */
void moveFocusTo(juce::Component& part);
} // namespace KeyboardControls

/** A drop-down box for the keyboard, read by its title: the arrows change its value (each change reaches the
    box's listeners as a choice from the list does), space opens its list and Escape closes
    only the list. Return opens the list too, or is left to the dialog the box sits in,
    where Return presses the default button. */
class ChoiceBox : public TitledComboBox
{
public:
    enum class ReturnKey
    {
        opensList,
        leftToDialog
    };

    explicit ChoiceBox(ReturnKey returnKey = ReturnKey::opensList);
    ~ChoiceBox() override;

    bool keyPressed(const juce::KeyPress& key) override;

private:
    const ReturnKey returnKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChoiceBox)
};
