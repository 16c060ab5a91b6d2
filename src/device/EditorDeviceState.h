// The editor's device state together with the settings file it ends in: the
// application owns one for its whole run and hands the state to the editor;
// destroying it at shut-down stores every map in the settings file.
#pragma once

#include "device/DeviceState.h"
#include "device/Settings.h"

class EditorDeviceState
{
public:
    EditorDeviceState() = default;
    /** Stores the maps of all modes in the settings file. */
    ~EditorDeviceState();

    /** Stores the maps of all modes in the settings file now, as the end does. */
    void store() { settings.storeModes(state.getModes()); }

    /** The state the editor works on. */
    DeviceState& getState() { return state; }

private:
    Settings settings;
    DeviceState state;

    JUCE_DECLARE_NON_COPYABLE(EditorDeviceState)
};
