// Small things every command uses.
#include "cli/Commands.h"

#include "cli/Console.h"

namespace plimcli
{
int reportFailure(const ParsedCommand& command, const juce::String& text)
{
    console::err(plimProgram().name + " " + command.command->name + ": " + text + "\n");
    return ExitCode::failure;
}

juce::File fileFromArgument(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}
} // namespace plimcli
