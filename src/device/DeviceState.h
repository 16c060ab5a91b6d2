// The state of the editing work: the control map of every mode, the current
// mode, the product identifier of the controller being edited and the output
// port to send to, with the operations on them (send, load, save). A plain
// object: the editor's EditorDeviceState owns one, plim and the tests own their own.
// It writes no settings file; that is the editor's business.
#pragma once

#include "model/CtMap.h"
#include "model/ParameterBlock.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

class DeviceState
{
public:
    /** The default maps of modes 0..6 with User Defined current, product 108 and
        no port. Building the maps brings the parameter block to its defaults. */
    DeviceState();

    CtMode getCurrentCtMode() const;
    /** Makes the mode current; the parameter block is left alone. */
    void setCtMode(CtMode mode);

    /** Stores the product identifier and writes it into the modes tree as "pid". */
    void setPID(int pid);
    int getPID() const;

    void setCurrentOutputDevice(const juce::String& portName);
    juce::String getCurrentOutputDevice() const;

    /** Refers to the current mode's map tree (invalid when that mode has no map). */
    CtMap getCurrentMap() const;

    /** Sends the parameter block to the current output port. */
    juce::Result sendCurrentMapping();

    /** Loads a mapping file in place of its mode's map and makes that mode current. */
    juce::Result openFile(const juce::File& file);
    /** Writes the current map as a mapping file. */
    juce::Result saveCurrentMapping(const juce::File& file);

    /** The tree of all maps, as the settings file stores it. */
    juce::ValueTree getModes() const;

    /** Everything a change of the mapping can touch: the parameter block and a copy
        of all maps (with the current mode). The product identifier is not part of
        it: it belongs to the hardware, not to the mapping. */
    struct Snapshot
    {
        Defa::Block block{};
        juce::ValueTree modes;
        bool operator==(const Snapshot& other) const;
    };
    Snapshot takeSnapshot() const;
    /** Puts the block and the maps back as they were; the product identifier and the
        port stay as they are. The map trees are new nodes afterwards: whatever was
        bound to the old ones must bind again. */
    void restore(const Snapshot& snapshot);

    /** True when the mapping differs from the one last sent, saved or loaded (at
        first: from the defaults it started with). */
    bool hasUnkeptChanges() const;

private:
    juce::ValueTree findMode(CtMode mode) const;

    juce::String outputName;
    int pid = 108; // the 3-octave model
    juce::ValueTree modes{Tags::modes};
    juce::ValueTree currentMap;
    /** The mapping as it was last sent, saved or loaded. */
    Snapshot kept;

    JUCE_DECLARE_NON_COPYABLE(DeviceState)
};
