// The settings file: written at every shut-down with the XML of all control
// maps under the key "modes", never read back by the program.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

class Settings
{
public:
    /** Stores the modes tree under "modes" in the shared settings file, or in the
        user's when the shared one cannot be written. The file is written afresh:
        what it held before is neither read nor kept, so a file of any size or
        content costs nothing. It is replaced in one step (written beside it under
        a temporary name, then renamed over it). False when neither could be written. */
    bool storeModes(const juce::ValueTree& modes);

    /** Where the shared settings file lies. PLIM_SETTINGS_DIR, when set, moves
        it (and the user's) into that folder. */
    juce::File getCommonFile() const;

    static juce::PropertiesFile::Options makeOptions();
};
