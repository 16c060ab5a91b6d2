// The editor's device state together with the settings file it ends in: the
// application owns one for its whole run and hands the state to the editor;
// destroying it at shut-down stores every map, and the window's zoom, in the
// settings file.
#pragma once

#include "device/DeviceState.h"
#include "device/Settings.h"

class EditorDeviceState
{
public:
    /** Reads the zoom the last run stored; the maps start from their defaults. */
    EditorDeviceState();
    /** Stores the maps of all modes and the zoom in the settings file. */
    ~EditorDeviceState();

    /** Stores the maps of all modes in the settings file now, as the end does. */
    void store() { settings.storeModes(state.getModes(), zoomPercent); }

    /** The state the editor works on. */
    DeviceState& getState() { return state; }

    /** The editor window's zoom in percent: as the last run stored it until the window
        sets another. Stored as it is; the window keeps it to its steps. */
    int getZoomPercent() const { return zoomPercent; }
    void setZoomPercent(int percent) { zoomPercent = percent; }

private:
    Settings settings;
    DeviceState state;
    int zoomPercent = Settings::defaultZoomPercent;

    JUCE_DECLARE_NON_COPYABLE(EditorDeviceState)
};
