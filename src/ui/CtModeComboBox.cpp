/*
 * Lists the named modes, numbered from 1, and turns the selected row back into a mode.
 */
#include "ui/CtModeComboBox.h"

CtModeComboBox::CtModeComboBox(CtMode current) : juce::ComboBox(juce::String())
{
    for (int mode = 0; mode < numOfferedModes; ++mode)
    {
        auto name = CtMode::nameForType(mode);
        // JUCE reserves item id 0 for no selection, so mode 0 gets id 1 and the prefix "1) ".
        if (name.isNotEmpty())
            addItem(juce::String(mode + 1) + ") " + name, mode + 1);
    }

    setSelectedItemIndex(static_cast<int>(current), juce::dontSendNotification);
}

CtModeComboBox::~CtModeComboBox() = default;

CtMode CtModeComboBox::getSelectedMode() const
{
    // The index is -1 when nothing is selected, which gives a default CtMode.
    auto index = getSelectedItemIndex();
    // The items are the modes in id order.
    if (index < 0 || index >= CtMode::numModes)
        return {};
    return CtMode(index);
}
