// The control map of one control mode: a value tree "map" holding the mode and one
// "controls" node with the seven control nodes. This tree is what mapping files and
// the settings file store; a map's defaults are read from a parameter block.
#pragma once

#include "model/ParameterBlock.h"

class ControlMap
{
public:
    /** A new map of mode Cubase with its defaults. */
    ControlMap();
    /** A new map of the mode with the defaults read from the block (Pro Tools reads
        channels and message types from it; a Mackie Control mode is filled from the
        block's defaults). */
    explicit ControlMap(ControlMode mode,
                        const ParameterBlock::Block& block = ParameterBlock::defaultBlock);
    /** Refers to an existing tree (shared, not copied) and changes nothing. */
    explicit ControlMap(const juce::ValueTree& tree);

    /** The mode named by the tree; missing or unknown text gives Cubase. */
    ControlMode getControlMode() const;
    static constexpr int getNumControls() { return numControls; }
    /** The control node at an index of "controls"; invalid when out of range. */
    juce::ValueTree getControl(int index) const;
    /** The first control node whose "id" is cid; invalid when none. */
    juce::ValueTree getControlById(int cid) const;

    juce::ValueTree getState() const { return state; }

    /** Rebuilds the skeleton: mode Cubase and seven plain control nodes. */
    void addMissingProperties();
    /** Fills the control nodes with the mode's defaults, read from the block. */
    void setDefaultValues(const ParameterBlock::Block& block);

private:
    juce::ValueTree controlsNode() const { return state.getChildWithName(Tags::controls); }

    juce::ValueTree state;
};
