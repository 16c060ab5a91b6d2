// The row of four attribute boxes under the picture, each with its label above it: what
// each box is for the selected control, filling the boxes from the mapping and writing a
// choice back (AttributeEditing.cpp). The editor tells it which control is selected and
// runs the user's choices as undoable steps of its session.
#pragma once

#include "device/DeviceState.h"
#include "ui/editor/MapComboBox.h"
#include "ui/editor/MappableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class AttributePanel final : public juce::Component
{
public:
    /** The boxes read and write the mapping of `state`, which must outlive the panel. */
    explicit AttributePanel(DeviceState& state);
    ~AttributePanel() override;

    /** Labels, shows or hides, enables and fills the four boxes for the widget's control,
        each with the entry the mapping holds selected. */
    void fillFor(MappableButton& widget);
    /** While no control is selected: the boxes under their first labels, empty and
        disabled, so that neither Tab nor a reader stops at a box with nothing to choose. */
    void showNothingSelected();
    /** Writes the choice made in `box` into the mapping, for the widget's control. */
    void writeChoice(MapComboBox& box, MappableButton& widget);
    /** True while one of the boxes shows its list. */
    bool isListOpen() const;

    /** Called after the user chose an entry in one of the boxes. */
    std::function<void(MapComboBox& box)> onChoice;

    MapComboBox& getMsgTypeBox() { return msgTypeBox; }
    MapComboBox& getChannelBox() { return channelBox; }
    MapComboBox& getValueBox() { return valueBox; }
    MapComboBox& getTriggerBox() { return triggerBox; }
    juce::Label& getMsgTypeLabel() { return msgTypeLabel; }
    juce::Label& getChannelLabel() { return channelLabel; }
    juce::Label& getValueLabel() { return valueLabel; }
    juce::Label& getTriggerLabel() { return triggerLabel; }

    void resized() override;
    /** Screen readers meet the boxes as parts of the editor itself: the panel is no
        element of its own. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The panel's size: the boxes side by side, each under its label. */
    static constexpr int width = 620;
    static constexpr int height = 42;

private:
    /** Labels, shows or hides and enables the four boxes for the widget's control,
        and fills the given one. */
    void fillAttributeBox(MapComboBox& box, MappableButton& widget);
    void setLabelText(juce::Label& label, MapComboBox& box, const juce::String& text);
    juce::Label& labelOf(const MapComboBox& box);

    /** Where a box lies in the panel, its label just above it, and the label it has while
        no control is selected. */
    struct BoxPlace
    {
        MapComboBox& box;
        juce::Label& label;
        const char* firstLabel;
        int x;
        int width;
    };
    /** The boxes from left to right, which is also Tab's way through them. */
    std::array<BoxPlace, 4> places();

    /** The four boxes with their places in the field table, which says what each
        offers for a control (AttributeEditing.cpp). */
    struct AttributeRow;
    static const AttributeRow attributeRows[];

    DeviceState& state;
    juce::Label msgTypeLabel;
    juce::Label channelLabel;
    juce::Label valueLabel;
    juce::Label triggerLabel;
    MapComboBox msgTypeBox;
    MapComboBox channelBox;
    MapComboBox valueBox;
    MapComboBox triggerBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AttributePanel)
};
