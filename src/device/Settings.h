// The settings file: written at every shut-down with the XML of all control
// maps under the key "modes", never read back by the program.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

class Settings
{
public:
    Settings();

    /** Stores the modes tree under "modes" in the shared settings, or the
        user's when the shared file cannot be written. Written to disk when the
        object is destroyed. */
    void storeModes(const juce::ValueTree& modes);

    /** Where the shared settings file lies. PLIM_SETTINGS_DIR, when set, moves
        it (and the user's) into that folder. */
    juce::File getCommonFile() const;

    static juce::PropertiesFile::Options makeOptions();

private:
    juce::ApplicationProperties properties;
};
