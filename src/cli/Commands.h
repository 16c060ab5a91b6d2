// The commands of `plim`: the table that describes them (src/cli/CommandTable.cpp)
// and the functions that carry them out, one file each.
#pragma once

#include "cli/CommandLine.h"

namespace Cli
{
const ProgramSpec& plimProgram();

int runPorts(const ParsedCommand& command);
int runShow(const ParsedCommand& command);
int runSend(const ParsedCommand& command);
int runUpgrade(const ParsedCommand& command);
int runNew(const ParsedCommand& command);
int runMonitor(const ParsedCommand& command);

/** Prints "plim COMMAND: text" on stderr and gives the failure exit code. */
int reportFailure(const ParsedCommand& command, const juce::String& text);

/** Prints a mistake on the command line the way the parser does and gives the usage-error
    exit code (for what only the command can check, such as a number's range). */
int reportUsageError(const ParsedCommand& command, const juce::String& text);

/** A file named on the command line, relative to the working folder. */
juce::File fileFromArgument(const juce::String& path);
} // namespace Cli
