// Small things every command uses.
#include "cli/Commands.h"

#include "cli/Console.h"

namespace Cli
{
// The text comes without a line break, which is added here. command.command must be set, as
// parseCommandLine does for a command to run.
int reportFailure(const ParsedCommand& command, const juce::String& text)
{
    Console::err(plimProgram().name + " " + command.command->name + ": " + text + "\n");
    return ExitCode::failure;
}

// For mistakes found after parsing; the layout is that of the parser's own usageError, so both
// look alike to the user.
int reportUsageError(const ParsedCommand& command, const juce::String& text)
{
    const auto& program = plimProgram();
    Console::err(program.name + " " + command.command->name + ": " + text + "\n" +
                 "Usage: " + usageLine(program, *command.command) + "\n" + "Run '" + program.name +
                 " " + command.command->name + " --help' for more.\n");
    return ExitCode::usageError;
}

CommandContext::CommandContext(MidiPorts::VirtualHubFactory hubFactory,
                               korvo::UpgradeSettings settingsOfUpgrades)
    : makeVirtualHub(std::move(hubFactory)), upgradeSettings(std::move(settingsOfUpgrades))
{
}

// The backend is made on the first call, not in the constructor. The lock covers test and creation
// together, so two threads cannot each make one.
MidiPorts::Backend& CommandContext::ports()
{
    const std::lock_guard<std::mutex> guard(lock);
    if (made == nullptr)
        made = MidiPorts::makeBackendFromEnvironment(makeVirtualHub);
    return *made;
}

void CommandContext::flushTrafficLog()
{
    // The pointer is copied under the lock and flushed after its release, so a slow flush does not
    // hold up ports(), and the copy keeps the backend alive meanwhile. If no backend was made,
    // none is made for this.
    std::shared_ptr<MidiPorts::Backend> current;
    {
        const std::lock_guard<std::mutex> guard(lock);
        current = made;
    }
    if (current != nullptr)
        current->flush();
}

juce::File fileFromArgument(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

juce::Result productFromArgument(const juce::String& text, korvo::Product& product)
{
    // Assigned before the check, so the caller's product is overwritten even when the text is not
    // recognised.
    product = korvo::Product::fromNameOrId(text);
    if (!product.isUnknown())
        return juce::Result::ok();
    return juce::Result::fail("\"" + text +
                              "\" is not a product of the maker's line: give its name as the "
                              "firmware upgrader writes it (e.g. \"Quilla 4 mini\") or its "
                              "identifier (e.g. 109)");
}

juce::String noSuchVersion(const korvo::Product& product, const juce::String& version,
                           const juce::ValueTree& catalogue)
{
    juce::StringArray offered;
    for (const auto& entry : catalogue)
        offered.add(entry["version"].toString());
    return "The firmware server offers no version " + version + " for the " + product.getName() +
           " (it offers " + offered.joinIntoString(", ") + ")";
}
} // namespace Cli
