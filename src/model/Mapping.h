// A mapping as one value: the parameter block the controller receives and the
// control maps of the modes (the tree "modes" with the current mode in "current"),
// which the mapping files and the settings file store. Copies are deep; two
// mappings are equal when their blocks are and their maps say the same. Every edit
// goes through the field table of ParameterBlock.h, which writes the block's byte
// and the current map's property in one step.
#pragma once

#include "model/ControlMap.h"

class Mapping
{
public:
    /** The default maps of modes 0..6 with User Defined current, and the default block. */
    Mapping();
    Mapping(const Mapping& other);
    Mapping(Mapping&& other) noexcept = default;
    /** Takes the other's block and maps; the maps tree stays this one's, its map nodes
        are new (whatever referred to the old ones must look again). */
    Mapping& operator=(const Mapping& other);
    bool operator==(const Mapping& other) const;

    const ParameterBlock::Block& getBlock() const { return block; }
    /** The maps of the modes (shared, not copied), as the settings file stores them. */
    juce::ValueTree getMaps() const { return maps; }

    ControlMode getMode() const;
    /** Makes the mode current; the block is left alone. */
    void setMode(ControlMode mode);
    /** Refers to the current mode's map tree (invalid when that mode has no map). */
    ControlMap getCurrentMap() const;

    /** Brings the current map back to its mode's defaults; a Mackie Control mode also
        brings the block back to its defaults, Pro Tools reads its defaults from it. */
    void resetCurrentMap();

    /** Installs a checked map tree in place of its mode's map, makes that mode current
        and writes the map's channels, values and key settings into the block over
        what it held (message types and the arpeggio's resolution stay as they are). */
    void load(const juce::ValueTree& map);

    /** The byte of a control's field. */
    int get(ParameterBlock::Field field, int cid) const;
    /** The user's pick for a control's field: a status nibble for the message type,
        channel 1..16, a controller number, else the position in the field's list. The
        block holds it as the field's row says (the message type only in User Defined),
        and the current map's property takes it where the row names one (the message
        type as its slug). */
    void set(ParameterBlock::Field field, int cid, int pick);

private:
    juce::ValueTree findMap(ControlMode mode) const;

    ParameterBlock::Block block = ParameterBlock::defaultBlock;
    juce::ValueTree maps{Tags::modes};
};
