// Small things every command uses.
#include "cli/Commands.h"

#include "cli/Console.h"

namespace Cli
{
int reportFailure(const ParsedCommand& command, const juce::String& text)
{
    Console::err(plimProgram().name + " " + command.command->name + ": " + text + "\n");
    return ExitCode::failure;
}

int reportUsageError(const ParsedCommand& command, const juce::String& text)
{
    const auto& program = plimProgram();
    Console::err(program.name + " " + command.command->name + ": " + text + "\n" +
                 "Usage: " + usageLine(program, *command.command) + "\n" + "Run '" + program.name +
                 " " + command.command->name + " --help' for more.\n");
    return ExitCode::usageError;
}

CommandContext::CommandContext(MidiPorts::VirtualHubFactory hubFactory)
    : makeVirtualHub(std::move(hubFactory))
{
}

MidiPorts::Backend& CommandContext::ports()
{
    const std::lock_guard<std::mutex> guard(lock);
    if (made == nullptr)
        made = MidiPorts::makeBackendFromEnvironment(makeVirtualHub);
    return *made;
}

void CommandContext::flushTrafficLog()
{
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
} // namespace Cli
