// The order in which screen readers meet the parts of a window: every part that is
// shown, in reading order, the unavailable ones too. JUCE's own order leaves out what
// is disabled, so a reader would never learn that a greyed-out step or box is there;
// with this one it is read and said to be unavailable. Keyboard focus keeps its own
// order (only what can take the focus), which this does not touch.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ReadingOrderTraverser final : public juce::ComponentTraverser
{
public:
    juce::Component* getDefaultComponent(juce::Component* parent) override;
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;
    /** The visible parts inside `parent`, enabled or not: sorted by explicit focus order,
        then top to bottom and left to right (as JUCE sorts), each followed by its own
        parts unless it is a focus container of its own. */
    std::vector<juce::Component*> getAllComponents(juce::Component* parent) override;
};
