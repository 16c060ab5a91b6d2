// The attribute box's value list and the value of its selection.
#include "ui/MapComboBox.h"

#include <gtest/gtest.h>

TEST(MapComboBox, MappedValueIsTheEntryAtTheSelectedIndex)
{
    struct Case
    {
        const char* name;
        int items;
        int values;
        int select; // item index to select, -1 for none
        int expected;
    };
    // Entries are 1000 + index, so an index, an id or a default cannot pass for one.
    const Case cases[] = {
        {"third of 128", 128, 128, 2, 1002}, {"first", 128, 128, 0, 1000},
        {"last", 128, 128, 127, 1127},       {"nothing selected", 128, 128, -1, 0},
        {"empty box", 0, 0, -1, 0},          {"list shorter than items", 5, 3, 4, 0},
        {"items but no list", 5, 0, 1, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapComboBox box;
        for (int i = 0; i < c.items; ++i)
            box.addItem("item " + juce::String(i), 1 + i);
        for (int i = 0; i < c.values; ++i)
            box.getItemValues().add(1000 + i);
        if (c.select >= 0)
            box.setSelectedItemIndex(c.select, juce::dontSendNotification);
        EXPECT_EQ(box.getMappedValue(), c.expected);
    }
}
