// The commands of `plim`: the table that describes them (src/cli/CommandTable.cpp)
// and the functions that carry them out, one file each.
#pragma once

#include "catalogue/Product.h"
#include "cli/CommandLine.h"
#include "firmware/UpgradeSession.h"
#include "midi/MidiPorts.h"

#include <mutex>

namespace Cli
{
/** What the tool's main hands to the command it runs. */
class CommandContext
{
public:
    /** `makeVirtualHub` fills the hub PLIM_MIDI=virtual asks for; `upgradeSettings` are how
        `plim upgrade` waits and paces (the program's own; tests bring a clock of theirs). */
    explicit CommandContext(MidiPorts::VirtualHubFactory makeVirtualHub = {},
                            korvo::UpgradeSettings upgradeSettings = {});

    /** The MIDI ports of this run, as PLIM_MIDI and PLIM_MIDI_LOG describe them; made on
        first use, so that a command that speaks no MIDI opens no traffic log. */
    MidiPorts::Backend& ports();

    /** Writes out the traffic log of the ports, if they were made; safe from any thread. */
    void flushTrafficLog();

    /** How `plim upgrade` waits and paces, as the context was made with. */
    const korvo::UpgradeSettings& getUpgradeSettings() const { return upgradeSettings; }

private:
    const MidiPorts::VirtualHubFactory makeVirtualHub;
    const korvo::UpgradeSettings upgradeSettings;
    std::mutex lock;
    std::shared_ptr<MidiPorts::Backend> made;
};

const ProgramSpec& plimProgram();

int runPorts(const ParsedCommand& command, CommandContext& context);
int runShow(const ParsedCommand& command, CommandContext& context);
int runSend(const ParsedCommand& command, CommandContext& context);
int runUpgrade(const ParsedCommand& command, CommandContext& context);
int runNew(const ParsedCommand& command, CommandContext& context);
int runMonitor(const ParsedCommand& command, CommandContext& context);
int runReleases(const ParsedCommand& command, CommandContext& context);
int runDownload(const ParsedCommand& command, CommandContext& context);

/** Prints "plim COMMAND: text" on stderr and gives the failure exit code. */
int reportFailure(const ParsedCommand& command, const juce::String& text);

/** Prints a mistake on the command line the way the parser does and gives the usage-error
    exit code (for what only the command can check, such as a number's range). */
int reportUsageError(const ParsedCommand& command, const juce::String& text);

/** A file named on the command line, relative to the working folder. */
juce::File fileFromArgument(const juce::String& path);

/** The product --product names, as the catalogue writes it (any letter case) or by its
    identifier; fails with what to give instead. */
juce::Result productFromArgument(const juce::String& text, korvo::Product& product);

/** Why a catalogue of the firmware server has no entry of `version` for the product: the
    versions it offers, in its order. */
juce::String noSuchVersion(const korvo::Product& product, const juce::String& version,
                           const juce::ValueTree& catalogue);
} // namespace Cli
