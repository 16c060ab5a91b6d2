// The state of the editing work: the mapping (the parameter block and the control
// map of every mode, with the current mode), the product identifier of the
// controller being edited and the output port to send to, with the operations on
// them (send, load, save). A plain object: the editor's EditorDeviceState owns one,
// plim and the tests own their own. It writes no settings file; that is the
// editor's business.
#pragma once

#include "model/Mapping.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace MidiPorts
{
class Backend;
}

class DeviceState
{
public:
    /** The default mapping (maps of modes 0..6, User Defined current, the default
        block), product 108 and no port. */
    DeviceState();

    /** The mapping being edited. */
    const Mapping& getMapping() const { return mapping; }
    Mapping& getMapping() { return mapping; }
    /** Puts a mapping in place of the one being edited (undo and redo do); the product
        identifier and the port stay as they are. The map trees are new nodes
        afterwards: whatever referred to the old ones must look again. */
    void setMapping(const Mapping& other) { mapping = other; }

    ControlMode getCurrentControlMode() const { return mapping.getMode(); }
    /** Makes the mode current; the parameter block is left alone. */
    void setControlMode(ControlMode mode) { mapping.setMode(mode); }

    /** Stores the product identifier, which the settings file then records as "pid". */
    void setPID(int pid);
    int getPID() const;

    void setCurrentOutputDevice(const juce::String& portName);
    juce::String getCurrentOutputDevice() const;

    /** Refers to the current mode's map tree (invalid when that mode has no map). */
    ControlMap getCurrentMap() const { return mapping.getCurrentMap(); }

    /** Sends the parameter block to the current output port of `ports`. */
    juce::Result sendCurrentMapping(MidiPorts::Backend& ports);

    /** Loads a mapping file in place of its mode's map and makes that mode current. */
    juce::Result openFile(const juce::File& file);
    /** Writes the current map as a mapping file. */
    juce::Result saveCurrentMapping(const juce::File& file);

    /** The tree of all maps as the settings file stores it: the mapping's maps, and the
        product identifier as "pid" once one was set. A copy. */
    juce::ValueTree getModes() const;

    /** True when the mapping differs from the one last sent, saved or loaded (at
        first: from the defaults it started with). */
    bool hasUnkeptChanges() const { return !(mapping == kept); }

private:
    juce::String outputName;
    int pid = 108; // the 3-octave model
    bool pidSet = false;
    Mapping mapping;
    /** The mapping as it was last sent, saved or loaded. */
    Mapping kept;

    JUCE_DECLARE_NON_COPYABLE(DeviceState)
};
