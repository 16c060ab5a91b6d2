// The drop-down list of control modes: the first seven modes, numbered from 1,
// with the mode given at construction (the current one) selected.
#pragma once

#include "model/ControlVocabulary.h"

#include "ui/shared/TitledComboBox.h"

class ControlModeComboBox : public TitledComboBox
{
public:
    /** The modes the list offers: ids 0 to 6. */
    static constexpr int numOfferedModes = 7;

    explicit ControlModeComboBox(ControlMode current);
    ~ControlModeComboBox() override;

    /** The mode of the selected item; only meaningful while an item is selected. */
    ControlMode getSelectedMode() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ControlModeComboBox)
};
