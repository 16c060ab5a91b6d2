// The environment variables the program reads, by name, and the one way they are read.
// Every variable a user or a test can set is listed here; the README describes them.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Environment
{
/** "virtual": in-process ports with emulated devices instead of the system's MIDI ports. */
inline constexpr const char* midiBackend = "PLIM_MIDI";
/** File to append every MIDI message sent or received to. */
inline constexpr const char* midiLog = "PLIM_MIDI_LOG";
/** Comma-separated port names of the emulated devices. */
inline constexpr const char* virtualDevices = "PLIM_VIRTUAL_DEVICES";
/** File of timed events played against the emulated devices (plug, unplug, in). */
inline constexpr const char* virtualScript = "PLIM_VIRTUAL_SCRIPT";
/** Faults of the emulated product in upgrade mode. */
inline constexpr const char* virtualFaults = "PLIM_VIRTUAL_FAULTS";
/** Folder the settings file is written to. */
inline constexpr const char* settingsDir = "PLIM_SETTINGS_DIR";
/** "off": the editor does not watch for MIDI ports coming and going. */
inline constexpr const char* portPolling = "PLIM_PORT_POLLING";
/** Base URL of the firmware server. */
inline constexpr const char* firmwareServer = "PLIM_FIRMWARE_SERVER";

/** The variable's value as UTF-8 text; nothing when it is not set (set but empty gives an
    empty string). */
std::optional<juce::String> get(const char* name);

/** The variable's value, or `fallback` when it is not set. */
juce::String getOr(const char* name, const juce::String& fallback);
} // namespace Environment
