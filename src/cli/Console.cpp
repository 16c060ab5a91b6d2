// The console's portable part; whether a stream is a terminal is asked of the
// system in ConsolePosix.cpp and ConsoleWindows.cpp.
#include "cli/Console.h"

#include "base/OutsideText.h"

#include <iostream>
#include <string>

namespace Cli::Console
{
// Whatever a command forgot, a control character from outside (an escape sequence in a
// device's name) never reaches the terminal raw; the tool's own line breaks do.
void out(const juce::String& text)
{
    std::cout << OutsideText::printable(text, "\n\r").toStdString() << std::flush;
}

void err(const juce::String& text)
{
    std::cerr << OutsideText::printable(text, "\n\r").toStdString() << std::flush;
}

bool readLine(juce::String& line)
{
    std::string text;
    if (!std::getline(std::cin, text))
        return false;
    line = OutsideText::fromUtf8(text.data(), text.size()).trimCharactersAtEnd("\r");
    return true;
}
} // namespace Cli::Console
