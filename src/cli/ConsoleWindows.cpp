// Platform code: whether stdin and stdout are terminals, on Windows.
#include "cli/Console.h"

#if JUCE_WINDOWS
#include <cstdio>
#include <io.h>

namespace Cli::Console
{
bool stdoutIsTerminal()
{
    return _isatty(_fileno(stdout)) != 0;
}

bool stdinIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}
} // namespace Cli::Console
#endif
