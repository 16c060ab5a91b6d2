// The environment variables the program reads, by name, and the one way they are read.
// Every variable a user or a test can set is a row of `variables`; plim --help, the manual
// pages and the README's table are written from it.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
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

/** A variable as the user documentation shows it. */
struct Variable
{
    const char* name;
    /** What it is set to: a word the program looks for ("virtual"), or in capitals what the
        user fills in ("FILE"); empty when the text says it. */
    const char* value;
    /** One line for plim --help and the manual pages, in their words. */
    const char* brief;
    /** The README's fuller account (Markdown). */
    const char* details;
};

/** Every variable, in the order the documentation lists them. */
inline constexpr std::array<Variable, 8> variables{{
    {midiBackend, "virtual", "use emulated devices instead of the system's MIDI ports",
     "use in-process virtual ports with emulated devices instead of the system's MIDI ports"},
    {virtualDevices, "", "their port names, comma-separated (default \"Quilla 3 mini\")",
     "comma-separated port names of the emulated devices (default `Quilla 3 mini`). A Quilla "
     "mini port decodes mapping transfers; every catalogued product's port answers firmware "
     "upgrades. `Korvo firmware upgrade@Quilla 4 mini` (a product name as the upgrader writes "
     "it, or its identifier) is that product already in firmware upgrade mode, as a cut-off "
     "upgrade leaves it: only its \"Korvo firmware upgrade\" ports are there until it is reset. "
     "`Quilla 3 mini|busy` is a device whose ports are listed but refuse to open, as when "
     "another program holds them: `|busy=in` and `|busy=out` refuse only its input or output, "
     "`|busy=upgrade` the \"Korvo firmware upgrade\" ports it shows in upgrade mode"},
    {virtualScript, "FILE", "a file of timed plug, unplug and in events for them",
     "timed events played against the emulated devices, one a line, time in ms since the "
     "program started, `#` starts a comment: `1500 plug \"Quilla 4 mini\"` adds that device's "
     "ports (any name `PLIM_VIRTUAL_DEVICES` takes), `3000 in \"Quilla 4 mini\" B0 01 40` makes "
     "it send that message to the program (logged as `in`), `6000 unplug \"Quilla 4 mini\"` "
     "removes them. A line that cannot be read stops the program at start, naming the line"},
    {virtualFaults, "", "faults of the emulated product in upgrade mode (e.g. silent=write:3)",
     "faults of the emulated product in upgrade mode, e.g. `silent=write:3,garbage=2`, "
     "`silent=request` (never enters upgrade mode), `delay=2000:request` (enters it 2 s late), "
     "`delay=45:write`, `powercycle=reset`, "
     "`vanish=10` (see `src/emulator/EmulatedUpgradeProduct.h`)"},
    {midiLog, "FILE", "append every MIDI message sent or received to FILE",
     "append every MIDI message sent or received as `<ms since start> <out\\|in> \"<port>\" "
     "<hex bytes>`, e.g. `12.345 out \"Quilla 3 mini\" 8F 7F 7F`"},
    {portPolling, "off", "the editor does not watch for MIDI ports coming and going",
     "the editor stops watching for MIDI ports that appear or vanish while it runs (it reads "
     "the port lists every half second otherwise)"},
    {settingsDir, "FOLDER", "write the settings file into FOLDER",
     "write the settings file into that folder"},
    {firmwareServer, "URL", "base URL of the firmware server",
     "the firmware server's base URL (https; plain http only on a loopback address, and never "
     "for an address the server redirects to)"},
}};

/** The variable as --help and the manual pages name it: "PLIM_MIDI=virtual",
    "PLIM_MIDI_LOG=FILE", "PLIM_VIRTUAL_DEVICES". */
juce::String helpTag(const Variable& variable);

/** The same for the README, with what the user fills in written small in angle brackets:
    "PLIM_MIDI=virtual", "PLIM_MIDI_LOG=<file>". */
juce::String readmeTag(const Variable& variable);

/** The variable's value as UTF-8 text; nothing when it is not set (set but empty gives an
    empty string). */
std::optional<juce::String> get(const char* name);

/** The variable's value, or `fallback` when it is not set. */
juce::String getOr(const char* name, const juce::String& fallback);
} // namespace Environment
