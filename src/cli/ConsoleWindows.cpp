// Platform code: writing, reading a line and whether stdin and stdout are terminals, on
// Windows.
#include "cli/Console.h"

#include "base/OutsideText.h"

#if JUCE_WINDOWS
#include <cerrno>
#include <cstdio>
#include <io.h>
#include <iostream>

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

bool readLine(juce::String& line, const std::function<bool()>&)
{
    std::string text;
    if (!std::getline(std::cin, text))
        return false;
    line = OutsideText::fromUtf8(text.data(), text.size()).trimCharactersAtEnd("\r");
    return true;
}

namespace Platform
{
Written write(int stream, const std::string& bytes)
{
    auto* file = stream == 2 ? stderr : stdout;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0)
        return Written::all;
    return errno == EPIPE ? Written::readerGone : Written::failed;
}
} // namespace Platform
} // namespace Cli::Console
#endif
