// The command table of `plim` and the parser it drives: each command names its
// arguments and options with their help texts, and the same table both checks a
// command line and writes the --help pages, so the two never disagree.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <vector>

namespace Cli
{

struct ExitCode
{
    static constexpr int success = 0;
    static constexpr int failure = 1; // the program reports what went wrong
    static constexpr int usageError = 2;
};

/** An option: a flag, or one that takes a value (`--port NAME` or `--port=NAME`). */
struct OptionSpec
{
    juce::String name;      // with the dashes: "--port"
    juce::String valueName; // "NAME"; empty for a flag
    juce::String help;
    /** The values the option accepts; empty accepts any. Matching ignores case and
        reads '-' and '_' as blanks; the parsed value is the choice as written here. */
    juce::StringArray choices;
    bool required = false;
    /** Another option this one only makes sense with, e.g. "--server". */
    juce::String onlyWith;
    /** With `required`: another option that makes this one optional, e.g. "--rescue". */
    juce::String requiredUnless;
};

/** A positional argument. */
struct ArgumentSpec
{
    juce::String name; // "FILE.plim"
    juce::String help;
    bool required = true;
};

struct ParsedCommand;
/** What the program hands every command it runs (see Commands.h). */
class CommandContext;

struct CommandSpec
{
    juce::String name;
    juce::String summary; // one line, for the command list
    std::vector<ArgumentSpec> arguments;
    std::vector<OptionSpec> options;
    /** Groups of argument or option names of which exactly one must be given. */
    std::vector<juce::StringArray> exactlyOneOf;
    /** Paragraphs shown after the options in the command's --help. */
    juce::String details;
    std::function<int(const ParsedCommand&, CommandContext&)> run;
};

/** What the parser made of a command line. */
struct ParsedCommand
{
    const CommandSpec* command = nullptr;
    std::map<juce::String, juce::String> arguments; // by argument name
    std::map<juce::String, juce::String> options;   // by option name; flags hold "1"

    bool has(const juce::String& name) const;
    /** The value of an argument or option, or `fallback` when it was not given. */
    juce::String get(const juce::String& name, const juce::String& fallback = {}) const;
};

struct ProgramSpec
{
    juce::String name;    // "plim"
    juce::String version; // "1.03"
    juce::String summary;
    std::vector<CommandSpec> commands;
    /** Paragraphs at the end of the program's --help. */
    juce::String details;

    const CommandSpec* find(const juce::String& commandName) const;
};

/** The outcome of reading the command line: run a command, or print something and exit. */
struct ParseOutcome
{
    enum class Kind
    {
        runCommand,
        showText,  // help or version on stdout, exit 0
        usageError // message on stderr, exit 2
    };
    Kind kind = Kind::usageError;
    ParsedCommand parsed;
    juce::String text;
};

ParseOutcome parseCommandLine(const ProgramSpec& program, const juce::StringArray& args);

juce::String programHelp(const ProgramSpec& program);
juce::String commandHelp(const ProgramSpec& program, const CommandSpec& command);
/** "plim send (FILE.plim | --defaults) [--port NAME] [--model 3|4]" */
juce::String usageLine(const ProgramSpec& program, const CommandSpec& command);

} // namespace Cli
