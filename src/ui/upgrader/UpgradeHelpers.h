// Small pieces of the firmware upgrade wizard that need no component: the step table,
// the window's base title, the scoped flag that guards step 4, and the help behind
// "Update Device Name".
#pragma once

#include <juce_core/juce_core.h>

namespace korvo
{

/** The wizard's base title: "Firmware Upgrade", with a trailing "." in test mode. */
juce::String baseWindowTitle(bool testMode);

namespace UpgradeHelpers
{
inline constexpr int numSteps = 5;

/** The caption of step button `step` (0 to 4); "Invalid Step" for any other index. */
juce::String buttonNameForStep(int step, bool useServer);
/** The description beside step `step`; empty for an index outside 0 to 4. */
juce::String descriptionForStep(int step, bool useServer);

/** Inverts a flag for as long as it lives. */
class ScopedFlag
{
public:
    explicit ScopedFlag(bool& flagToInvert) : flag(flagToInvert) { flag = !flag; }
    ~ScopedFlag() { flag = !flag; }

    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag;
};

/** The shell command that opens Apple's "Audio MIDI Setup" on macOS 10.`macMajor`
    (11 and later count on from 16). */
juce::String audioMidiSetupCommand(int macMajor);

/** Whether this system has Apple's "Audio MIDI Setup" to open. */
bool hasAudioMidiSetup();

/** What "Update Device Name" tells the user after opening "Audio MIDI Setup". */
juce::String audioMidiSetupHelp();
/** What it tells the user on Linux, where port names come from the ALSA sequencer. */
juce::String linuxDeviceNameHelp();
/** What it tells the user on Windows, where port names come from the device driver. */
juce::String windowsDeviceNameHelp();
/** The help for the system the program runs on. */
juce::String deviceNameHelpForThisSystem();

} // namespace UpgradeHelpers
} // namespace korvo
