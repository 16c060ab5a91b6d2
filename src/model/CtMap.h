// The control map of one control mode: a value tree "map" holding the mode and one
// "controls" node with the seven control nodes. Building or resetting the map of a
// Mackie Control mode also brings the parameter block back to its defaults.
#pragma once

#include "model/ControlVocabulary.h"

/** Orders control nodes by their "id", ascending. */
struct ControlSorter
{
    static int compareElements(const juce::ValueTree& a, const juce::ValueTree& b);
};

class CtMap
{
public:
    /** A new map of mode Cubase with its defaults. */
    CtMap();
    /** A new map of the mode with its defaults. */
    explicit CtMap(CtMode mode);
    /** Refers to an existing tree (shared, not copied) and changes nothing. */
    explicit CtMap(const juce::ValueTree& tree);

    /** The mode named by the tree; missing or unknown text gives Cubase. */
    CtMode getCtMode() const;
    static constexpr int getNumControls() { return 7; }
    /** The control node at an index of "controls"; invalid when out of range. */
    juce::ValueTree getControl(int index) const;
    /** The first control node whose "id" is cid; invalid when none. */
    juce::ValueTree getControlById(int cid) const;
    /** Sorts every control node into the array of its kind, each ordered by id. */
    void getControls(juce::Array<juce::ValueTree>& buttons,
                     juce::Array<juce::ValueTree>& pedalsAndWheels,
                     juce::Array<juce::ValueTree>& jogWheels, juce::Array<juce::ValueTree>& faders,
                     juce::Array<juce::ValueTree>& pianos) const;

    /** Recomputes the defaults (and, for Mackie Control, the block's). */
    void reset();
    juce::ValueTree getState() const { return state; }

    /** Rebuilds the skeleton: mode Cubase and seven plain control nodes. */
    void addMissingProperties();
    /** Fills the control nodes with the mode's defaults. */
    void setDefaultValues();

private:
    juce::ValueTree controlsNode() const { return state.getChildWithName(Tags::controls); }

    juce::ValueTree state;
};
