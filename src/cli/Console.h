// Where the tool talks to its user: normal output on stdout, failures and usage
// mistakes on stderr, answers read from stdin, and whether stdout is a terminal
// (which decides between a live progress bar and plain progress lines). Output that
// can no longer be written (a closed terminal, a pipe nobody reads) is dropped.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace Cli::Console
{
/** Writes the text as UTF-8 and flushes. Once a stream's reader has gone, what is
    written to it is dropped; a pipe whose reader has gone is handed to the interrupts
    as a broken pipe, as the signal would be. */
void out(const juce::String& text);
void err(const juce::String& text);

bool stdoutIsTerminal();
bool stdinIsTerminal();

/** One line from stdin without its line break; false at the end of the input, and when
    `giveUp` (asked every 50 ms while nothing arrives) says so. On Windows giveUp is not
    asked: Ctrl-C ends the read there. */
bool readLine(juce::String& line, const std::function<bool()>& giveUp = {});

/** The systems' halves (ConsolePosix.cpp, ConsoleWindows.cpp). */
namespace Platform
{
enum class Written
{
    all,
    failed,    // the stream cannot take it (e.g. a terminal that hung up)
    readerGone // a pipe whose reader has gone
};
/** Writes every byte to stdout (1) or stderr (2). */
Written write(int stream, const std::string& bytes);
} // namespace Platform
} // namespace Cli::Console
