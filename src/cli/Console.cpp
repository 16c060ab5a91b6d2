// The console's portable part; whether a stream is a terminal is asked of the
// system in ConsolePosix.cpp and ConsoleWindows.cpp.
#include "cli/Console.h"

#include <iostream>
#include <string>

namespace Cli::Console
{
void out(const juce::String& text)
{
    if (!writeToConsoleWindow(text, false))
        std::cout << text.toStdString() << std::flush;
}

void err(const juce::String& text)
{
    if (!writeToConsoleWindow(text, true))
        std::cerr << text.toStdString() << std::flush;
}

bool readLine(juce::String& line)
{
    if (bool ended = false; readLineFromConsoleWindow(line, ended))
        return !ended;
    std::string text;
    if (!std::getline(std::cin, text))
        return false;
    line = juce::String::fromUTF8(text.c_str()).trimCharactersAtEnd("\r");
    return true;
}
} // namespace Cli::Console
