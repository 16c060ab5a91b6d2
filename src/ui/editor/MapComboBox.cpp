/*
 * Looks up the selected index in the value list, checking its range before the unchecked read.
 */
#include "ui/editor/MapComboBox.h"

MapComboBox::MapComboBox() = default;

MapComboBox::~MapComboBox() = default;

int MapComboBox::getMappedValue() const
{
    const int index = getSelectedItemIndex();
    if (!juce::isPositiveAndBelow(index, values.size()))
        return 0;
    return values.getUnchecked(index);
}
