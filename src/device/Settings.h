// The settings file: written at every shut-down with the XML of all control
// maps under the key "modes" (never read back by the program) and the editor
// window's zoom under "zoom" (read at the next start).
#pragma once

#include <juce_data_structures/juce_data_structures.h>

class Settings
{
public:
    /** The zoom a run that chose none leaves: it is not written to the file. */
    static constexpr int defaultZoomPercent = 100;

    /** Stores the modes tree under "modes" in the shared settings file, or in the
        user's when the shared one cannot be written, and a zoom other than the
        default under "zoom" (before "modes", so that it is read without reading the
        maps). The file is written afresh: what it held before is neither read nor
        kept, so a file of any size or content costs nothing. It is replaced in one
        step (written beside it under a temporary name, then renamed over it). False
        when neither could be written. */
    bool storeModes(const juce::ValueTree& modes, int zoomPercent = defaultZoomPercent);

    /** The zoom stored by the last run: "zoom" from the newer of the shared and the
        user's settings file. Only a regular file of a size a settings file has is
        opened, and only as much of it is unpacked as reaches that key, so a file of
        any size or content costs next to nothing. The default when there is none or
        it is not a whole number; the caller checks it against its zoom steps. */
    int readZoomPercent() const;

    /** Where the shared settings file lies. PLIM_SETTINGS_DIR, when set, moves
        it (and the user's) into that folder. */
    juce::File getCommonFile() const;

    static juce::PropertiesFile::Options makeOptions();
};
