#include "cli/Console.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace plimcli::console
{
void out(const juce::String& text)
{
    std::cout << text.toStdString() << std::flush;
}

void err(const juce::String& text)
{
    std::cerr << text.toStdString() << std::flush;
}

bool stdoutIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool readLine(juce::String& line)
{
    std::string text;
    if (!std::getline(std::cin, text))
        return false;
    line = juce::String::fromUTF8(text.c_str()).trimCharactersAtEnd("\r");
    return true;
}
} // namespace plimcli::console
