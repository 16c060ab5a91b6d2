// Platform code: whether stdin and stdout are terminals, on Linux and macOS.
#include "cli/Console.h"

#if !JUCE_WINDOWS
#include <unistd.h>

namespace Cli::Console
{
bool stdoutIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

// Terminals here take UTF-8 bytes like pipes and files.
bool writeToConsoleWindow(const juce::String&, bool)
{
    return false;
}

bool readLineFromConsoleWindow(juce::String&, bool&)
{
    return false;
}
} // namespace Cli::Console
#endif
