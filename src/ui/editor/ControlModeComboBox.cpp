/*
 * Offers the control modes as numbered items and reads the selected position back as a mode.
 */
#include "ui/editor/ControlModeComboBox.h"

ControlModeComboBox::ControlModeComboBox(ControlMode current)
{
    for (int mode = 0; mode < numOfferedModes; ++mode)
    {
        auto name = ControlMode::nameOf(mode);
        // Item ids start at 1 because the framework keeps id 0 for "nothing selected", so mode 0
        // becomes item 1.
        if (name.isNotEmpty())
            addItem(juce::String(mode + 1) + ") " + name, mode + 1);
    }

    setSelectedItemIndex(static_cast<int>(current), juce::dontSendNotification);
}

ControlModeComboBox::~ControlModeComboBox() = default;

ControlMode ControlModeComboBox::getSelectedMode() const
{
    auto index = getSelectedItemIndex();
    // The items are the modes in id order.
    if (index < 0 || index >= ControlMode::numModes)
        return {};
    return ControlMode(index);
}
