// The editor's drop-down list for a control's attributes and for the controller
// model: a box for the keyboard (ChoiceBox) that also carries one integer per item.
#pragma once

#include "ui/shared/KeyboardControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MapComboBox : public ChoiceBox
{
public:
    MapComboBox();
    ~MapComboBox() override;

    /** The value list, kept by the owner in step with the items: entry i is the
        integer that the item at index i stands for. */
    juce::Array<int>& getItemValues() { return values; }
    const juce::Array<int>& getItemValues() const { return values; }

    /** The value of the selected item; 0 when nothing is selected or the list
        has no entry for the selected item. */
    int getMappedValue() const;

private:
    juce::Array<int> values;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MapComboBox)
};
