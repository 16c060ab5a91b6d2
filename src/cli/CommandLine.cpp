/*
 * Turns the words of a command line into a ParseOutcome and writes the usage and help texts, both
 * from the same ProgramSpec. parseCommandLine lets readProgramWord deal with help, version and
 * unknown commands, looks for a help flag, has readWords fill a ParsedCommand, and last runs the
 * lineChecks on that result. The first problem found ends the reading and comes back as a usage
 * error. Nothing here prints or exits; the caller gets a kind and a text. ParsedCommand points
 * into the ProgramSpec, so the spec has to outlive the outcome.
 */
#include "cli/CommandLine.h"

#include <optional>

namespace Cli
{
namespace
{
// Both sides of a comparison go through this, so "Pro_Tools" and "pro-tools" both become "pro
// tools" and match.
juce::String normalisedChoice(const juce::String& text)
{
    return text.toLowerCase().replaceCharacter('-', ' ').replaceCharacter('_', ' ').trim();
}

const OptionSpec* findOption(const CommandSpec& command, const juce::String& name)
{
    for (const auto& option : command.options)
        if (option.name == name)
            return &option;
    return nullptr;
}

bool inAnyGroup(const CommandSpec& command, const juce::String& name)
{
    for (const auto& group : command.exactlyOneOf)
        if (group.contains(name))
            return true;
    return false;
}

juce::String optionSynopsis(const OptionSpec& option)
{
    if (option.valueName.isEmpty())
        return option.name;
    return option.name + " " + option.valueName;
}

juce::String synopsisOf(const CommandSpec& command, const juce::String& name)
{
    if (const auto* option = findOption(command, name))
        return optionSynopsis(*option);
    return name;
}

juce::String joinedWith(const juce::StringArray& items, const juce::String& lastSeparator)
{
    // Keeps the last-item access below from running on an empty list, which gives an empty string.
    // Three items a, b, c with " or " give "a, b or c".
    if (items.size() <= 1)
        return items.joinIntoString({});
    juce::StringArray head(items);
    head.remove(head.size() - 1);
    return head.joinIntoString(", ") + lastSeparator + items[items.size() - 1];
}

/** Two-column rows, the second column starting at one place for all rows. */
juce::String table(const std::vector<std::pair<juce::String, juce::String>>& rows)
{
    int width = 0;
    // The widest first column places the second: with a longest entry of 10 characters, each help
    // text starts after 2 + 13 characters. An empty first column is padded too, so a row can
    // continue the one above.
    for (const auto& row : rows)
        width = juce::jmax(width, row.first.length());
    juce::String text;
    for (const auto& row : rows)
        text << "  " << row.first.paddedRight(' ', width + 3) << row.second << "\n";
    return text;
}

ParseOutcome usageError(const ProgramSpec& program, const CommandSpec* command,
                        const juce::String& message)
{
    ParseOutcome outcome;
    outcome.kind = ParseOutcome::Kind::usageError;
    if (command == nullptr)
    {
        outcome.text << program.name << ": " << message << "\n"
                     << "Usage: " << program.name << " COMMAND [ARGUMENTS] [OPTIONS]\n"
                     << "Run '" << program.name << " --help' for the commands.\n";
        return outcome;
    }
    outcome.text << program.name << " " << command->name << ": " << message << "\n"
                 << "Usage: " << usageLine(program, *command) << "\n"
                 << "Run '" << program.name << " " << command->name << " --help' for more.\n";
    return outcome;
}

ParseOutcome showText(const juce::String& text)
{
    ParseOutcome outcome;
    outcome.kind = ParseOutcome::Kind::showText;
    outcome.text = text;
    return outcome;
}

bool isHelpFlag(const juce::String& arg)
{
    return arg == "-h" || arg == "--help";
}

//==============================================================================
// Reading a command line, one step at a time

/** A mistake on the command line, said in a few words; none when all is well. */
using Problem = std::optional<juce::String>;

/** When the first word is no command: the program's help or version, or the mistake. */
std::optional<ParseOutcome> readProgramWord(const ProgramSpec& program,
                                            const juce::StringArray& args)
{
    if (args.isEmpty())
        return usageError(program, nullptr, "no command given");

    const auto& first = args[0];
    if (isHelpFlag(first))
        return showText(programHelp(program));
    if (first == "--version")
        return showText(program.name + " " + program.version + "\n");
    if (first == "help")
    {
        if (args.size() == 1)
            return showText(programHelp(program));
        if (const auto* command = program.find(args[1]))
            return showText(commandHelp(program, *command));
        return usageError(program, nullptr, "unknown command '" + args[1] + "'");
    }
    if (first.startsWith("-"))
        return usageError(program, nullptr, "unknown option '" + first + "'");
    if (program.find(first) == nullptr)
        return usageError(program, nullptr, "unknown command '" + first + "'");
    // An empty result promises that args[0] names a command; parseCommandLine relies on this when
    // it uses the pointer from find without a test.
    return std::nullopt;
}

/** The choice as the table writes it that the value names, if any. */
std::optional<juce::String> matchChoice(const OptionSpec& option, const juce::String& value)
{
    for (const auto& choice : option.choices)
        if (normalisedChoice(choice) == normalisedChoice(value))
            return choice;
    return std::nullopt;
}

/** Reads the option at args[i], with the value after it when it takes one
    (i then moves onto that value). */
Problem readOption(const CommandSpec& command, const juce::StringArray& args, int& i,
                   ParsedCommand& parsed)
{
    // Bound to this word, not to whatever i points at later: it stays the option's own word after
    // i moves on to the value.
    const auto& arg = args[i];
    const bool hasInlineValue = arg.containsChar('=');
    // Only the first '=' splits, so "--mapping=a=b.plim" gives the name "--mapping" and the value
    // "a=b.plim".
    const auto name = hasInlineValue ? arg.upToFirstOccurrenceOf("=", false, false) : arg;
    const auto* option = findOption(command, name);
    if (option == nullptr)
        return "unknown option '" + name + "'";
    if (parsed.options.count(option->name) > 0)
        return option->name + " is given twice";

    juce::String value = "1";
    if (option->valueName.isEmpty())
    {
        if (hasInlineValue)
            return option->name + " takes no value";
    }
    else if (hasInlineValue)
    {
        // "--port=" stores an empty value, and a value that itself begins with "--" can be given
        // in this form only.
        value = arg.fromFirstOccurrenceOf("=", false, false);
    }
    else if (i + 1 < args.size() && !args[i + 1].startsWith("--"))
    {
        // Moving i here keeps readWords from reading the value again as an argument. A word with a
        // single dash is taken as a value, one with two dashes is not.
        value = args[++i];
    }
    else
    {
        return option->name + " needs a value (" + option->valueName + ")";
    }

    if (!option->choices.isEmpty())
    {
        const auto chosen = matchChoice(*option, value);
        if (!chosen.has_value())
            return option->name + " must be one of: " + option->choices.joinIntoString(", ") +
                   " (not '" + value + "')";
        // Stores the table's spelling: "--format JSON" is kept as "json", so a command has one
        // form to compare with.
        value = *chosen;
    }
    parsed.options[option->name] = value;
    return std::nullopt;
}

/** Sorts the words after the command's name into options and arguments; after
    "--" every word is an argument. */
Problem readWords(const CommandSpec& command, const juce::StringArray& args, ParsedCommand& parsed)
{
    size_t nextArgument = 0;
    bool onlyArguments = false;
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        if (!onlyArguments && arg == "--")
        {
            // Only the first "--" is dropped; a second one is an ordinary argument. This is how a
            // file name that begins with a dash is given.
            onlyArguments = true;
            continue;
        }
        if (!onlyArguments && arg.startsWith("--"))
        {
            if (auto problem = readOption(command, args, i, parsed))
                return problem;
            continue;
        }
        // A lone "-" is let through as an argument. The one short option is -h, which
        // parseCommandLine has caught before this.
        if (!onlyArguments && arg.startsWith("-") && arg.length() > 1)
            return "unknown option '" + arg + "'";
        if (nextArgument >= command.arguments.size())
            return "unexpected argument '" + arg + "'";
        parsed.arguments[command.arguments[nextArgument++].name] = arg;
    }
    return std::nullopt;
}

//==============================================================================
// What the table asks of a whole line, checked in this order

Problem missingArgument(const CommandSpec& command, const ParsedCommand& parsed)
{
    // A required argument in a group is left to notExactlyOneOfAGroup; here it would be reported
    // as missing even when its alternative was given.
    for (const auto& argument : command.arguments)
        if (argument.required && !inAnyGroup(command, argument.name) && !parsed.has(argument.name))
            return "missing " + argument.name;
    return std::nullopt;
}

Problem missingOption(const CommandSpec& command, const ParsedCommand& parsed)
{
    for (const auto& option : command.options)
        if (option.required && !parsed.has(option.name) &&
            !(option.requiredUnless.isNotEmpty() && parsed.has(option.requiredUnless)))
            return "missing " + optionSynopsis(option);
    return std::nullopt;
}

Problem optionWithoutItsPartner(const CommandSpec& command, const ParsedCommand& parsed)
{
    // Two options may name each other, as --rescue and --product do; then either one alone is
    // refused.
    for (const auto& option : command.options)
        if (option.onlyWith.isNotEmpty() && parsed.has(option.name) && !parsed.has(option.onlyWith))
            return option.name + " needs " + option.onlyWith;
    return std::nullopt;
}

Problem notExactlyOneOfAGroup(const CommandSpec& command, const ParsedCommand& parsed)
{
    // For "send" with neither member the message is "give FILE.plim or --defaults"; with both it
    // is "FILE.plim and --defaults cannot be used together".
    for (const auto& group : command.exactlyOneOf)
    {
        juce::StringArray given;
        juce::StringArray all;
        for (const auto& name : group)
        {
            all.add(synopsisOf(command, name));
            if (parsed.has(name))
                given.add(name);
        }
        if (given.isEmpty())
            return "give " + joinedWith(all, " or ");
        if (given.size() > 1)
            return joinedWith(given, " and ") + " cannot be used together";
    }
    return std::nullopt;
}

// The order decides which mistake is reported, as parseCommandLine stops at the first. "upgrade
// --product 109" breaks three of these rules, but the user reads only "missing --port NAME".
constexpr Problem (*lineChecks[])(const CommandSpec&, const ParsedCommand&) = {
    missingArgument, missingOption, optionWithoutItsPartner, notExactlyOneOfAGroup};
} // namespace

// True as soon as the name was given, even with an empty value. Arguments and options are looked
// up by name alone, so the two must not share a name within a command.
bool ParsedCommand::has(const juce::String& name) const
{
    return arguments.count(name) > 0 || options.count(name) > 0;
}

juce::String ParsedCommand::get(const juce::String& name, const juce::String& fallback) const
{
    if (auto found = arguments.find(name); found != arguments.end())
        return found->second;
    if (auto found = options.find(name); found != options.end())
        return found->second;
    return fallback;
}

const CommandSpec* ProgramSpec::find(const juce::String& commandName) const
{
    for (const auto& command : commands)
        if (command.name == commandName)
            return &command;
    return nullptr;
}

ParseOutcome parseCommandLine(const ProgramSpec& program, const juce::StringArray& args)
{
    if (auto outcome = readProgramWord(program, args))
        return *outcome;
    // Not null, since readProgramWord has found this command. The scan below sees the words before
    // any is paired with an option, so "--port -h" shows the help and does not take -h as the
    // port.
    const auto* command = program.find(args[0]);

    // Asking for help wins over every other mistake on the line.
    for (int i = 1; i < args.size() && args[i] != "--"; ++i)
        if (isHelpFlag(args[i]))
            return showText(commandHelp(program, *command));

    ParseOutcome outcome;
    outcome.kind = ParseOutcome::Kind::runCommand;
    outcome.parsed.command = command;
    if (auto problem = readWords(*command, args, outcome.parsed))
        return usageError(program, command, *problem);
    for (auto check : lineChecks)
        if (auto problem = check(*command, outcome.parsed))
            return usageError(program, command, *problem);
    return outcome;
}

// Arguments come first, then the options that must be given, then the rest in brackets. A group is
// printed once, where its first member is reached. For upgrade this begins "plim upgrade [--port
// NAME] (--file IMAGE.bin | --server) [--sha256 HEX]"; --port has brackets because --rescue can
// replace it.
juce::String usageLine(const ProgramSpec& program, const CommandSpec& command)
{
    juce::StringArray parts{program.name, command.name};
    juce::StringArray shownInGroup;

    auto showGroupOf = [&](const juce::String& name)
    {
        for (const auto& group : command.exactlyOneOf)
        {
            if (!group.contains(name))
                continue;
            if (!shownInGroup.contains(group[0]))
            {
                juce::StringArray alternatives;
                for (const auto& member : group)
                    alternatives.add(synopsisOf(command, member));
                parts.add("(" + alternatives.joinIntoString(" | ") + ")");
                shownInGroup.add(group[0]);
            }
            // True for a member of a group whether it was printed now or earlier, so the caller
            // does not list it again by itself.
            return true;
        }
        return false;
    };

    for (const auto& argument : command.arguments)
        if (!showGroupOf(argument.name))
            parts.add(argument.required ? argument.name : "[" + argument.name + "]");
    // An option that another one makes unnecessary is shown as optional.
    const auto alwaysRequired = [](const OptionSpec& option)
    { return option.required && option.requiredUnless.isEmpty(); };
    // The requirement is tested before showGroupOf because that call adds the group to the line;
    // the other way round, a group of optional members would appear in this pass.
    for (const auto& option : command.options)
        if (alwaysRequired(option) && !showGroupOf(option.name))
            parts.add(optionSynopsis(option));
    for (const auto& option : command.options)
        if (!alwaysRequired(option) && !showGroupOf(option.name))
            parts.add("[" + optionSynopsis(option) + "]");
    return parts.joinIntoString(" ");
}

juce::String commandHelp(const ProgramSpec& program, const CommandSpec& command)
{
    juce::String text;
    text << "Usage: " << usageLine(program, command) << "\n\n" << command.summary << "\n";

    if (!command.arguments.empty())
    {
        std::vector<std::pair<juce::String, juce::String>> rows;
        for (const auto& argument : command.arguments)
            rows.push_back({argument.name, argument.help});
        text << "\nArguments:\n" << table(rows);
    }

    std::vector<std::pair<juce::String, juce::String>> rows;
    for (const auto& option : command.options)
    {
        rows.push_back({optionSynopsis(option), option.help});
        // A value name such as "3|4" already lists the choices, so the extra row is left out;
        // "FORMAT" gets the row "one of: text, json".
        if (!option.choices.isEmpty() && !option.valueName.containsChar('|'))
            rows.push_back({{}, "one of: " + option.choices.joinIntoString(", ")});
    }
    // The parser handles this flag itself and no table entry exists for it, so the row is added by
    // hand; it also keeps the section from being empty.
    rows.push_back({"-h, --help", "show this help"});
    text << "\nOptions:\n" << table(rows);

    if (command.details.isNotEmpty())
        text << "\n" << command.details.trimEnd() << "\n";
    return text;
}

juce::String programHelp(const ProgramSpec& program)
{
    juce::String text;
    text << program.summary << "\n\n"
         << "Usage: " << program.name << " COMMAND [ARGUMENTS] [OPTIONS]\n";

    std::vector<std::pair<juce::String, juce::String>> rows;
    for (const auto& command : program.commands)
        rows.push_back({command.name, command.summary});
    rows.push_back({"help [COMMAND]", "show this help, or a command's"});
    text << "\nCommands:\n" << table(rows);

    text << "\nRun '" << program.name
         << " COMMAND --help' for a command's arguments and options.\n";
    if (program.details.isNotEmpty())
        text << "\n" << program.details.trimEnd() << "\n";
    return text;
}

} // namespace Cli
