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
} // namespace Cli::Console
#endif
