// Where the tool talks to its user: normal output on stdout, failures and usage
// mistakes on stderr, answers read from stdin, and whether stdout is a terminal
// (which decides between a live progress bar and plain progress lines).
#pragma once

#include <juce_core/juce_core.h>

namespace Cli::Console
{
/** Writes the text as UTF-8 and flushes. */
void out(const juce::String& text);
void err(const juce::String& text);

bool stdoutIsTerminal();
bool stdinIsTerminal();

/** One line from stdin without its line break; false at the end of the input. */
bool readLine(juce::String& line);

//==============================================================================
// The systems' halves (ConsolePosix.cpp, ConsoleWindows.cpp)

/** Writes the text to stdout (or stderr) as characters when that stream is a console
    window, which would show bytes in its own code page; false for pipes, files and
    terminals, which take the UTF-8 bytes. */
bool writeToConsoleWindow(const juce::String& text, bool toStderr);

/** Reads one line as characters when stdin is a console window (sets `ended` at the end
    of the input); false when stdin is not one. */
bool readLineFromConsoleWindow(juce::String& line, bool& ended);
} // namespace Cli::Console
