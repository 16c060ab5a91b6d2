// plim's bash completion, made from its command table: one case per command with
// its options, the choices of an option after it, and file names where an
// argument or an option's value names a file type.
#include "cli/InstalledDocs.h"

namespace Cli
{
namespace
{
/** "FILE.plim" -> "*.plim"; empty when the name names no file type. */
juce::String filePattern(const juce::String& valueName)
{
    const auto dot = valueName.lastIndexOfChar('.');
    // A dot in first place is refused like a missing one, since no name stands before it. A blank
    // or bar after the last dot means more than an extension follows: "FILE.plim|-" gives no
    // pattern.
    if (dot <= 0 || valueName.substring(dot + 1).containsAnyOf(" |"))
        return {};
    return "*" + valueName.substring(dot);
}

/** A word list or pattern inside single quotes for the script. */
juce::String quoted(const juce::String& text)
{
    // A single-quoted shell string cannot contain a single quote, so each one closes the string,
    // adds an escaped quote and opens the string again.
    return "'" + text.replace("'", "'\\''") + "'";
}

juce::String wordsOf(const juce::StringArray& words)
{
    // The list is one shell argument that compgen -W splits at blanks, so a word must not contain
    // a blank itself.
    return quoted(words.joinIntoString(" "));
}

// The loop takes the first word before the cursor without a leading dash as the command; until
// there is one, the case for "" applies. In _plim_files the ! turns the -X filter round, so names
// that do not fit the pattern are dropped, while plusdirs still offers directories to descend
// into.
const char* const scriptHead = R"(# bash completion for plim, written from the tool's command table.

_plim_words()
{
    mapfile -t COMPREPLY < <(compgen -W "$1" -- "$cur")
}

_plim_files()
{
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -o plusdirs -f -X "!$1" -- "$cur")
}

_plim()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            command=${COMP_WORDS[i]}
            break
        fi
    done
    COMPREPLY=()
    case $command in
)";

const char* const scriptTail = R"(    esac
}

complete -F _plim plim
)";
} // namespace

juce::String completionWord(const juce::String& choice)
{
    // The hyphens keep a choice in one piece for compgen: "Quilla 3 mini" becomes "quilla-3-mini".
    return choice.toLowerCase().replaceCharacter(' ', '-');
}

juce::String bashCompletion(const ProgramSpec& program)
{
    juce::StringArray commandNames;
    for (const auto& command : program.commands)
        commandNames.add(command.name);

    juce::String script = scriptHead;
    script << "    \"\")\n"
           << "        _plim_words " << wordsOf({commandNames.joinIntoString(" "), "help", "--help",
                                                 "--version"})
           << " ;;\n"
           << "    help)\n"
           << "        ((COMP_CWORD == 2)) && _plim_words " << wordsOf(commandNames) << " ;;\n";

    for (const auto& command : program.commands)
    {
        juce::StringArray options;
        for (const auto& option : command.options)
            options.add(option.name);
        options.add("--help");

        // Command and option names become unquoted case patterns, so they must be free of blanks
        // and shell pattern characters.
        script << "    " << command.name << ")\n        case $prev in\n";
        for (const auto& option : command.options)
        {
            if (option.valueName.isEmpty())
                continue;
            script << "        " << option.name << ")\n";
            if (!option.choices.isEmpty())
            {
                juce::StringArray words;
                for (const auto& choice : option.choices)
                    words.add(completionWord(choice));
                script << "            _plim_words " << wordsOf(words) << "\n";
            }
            else if (const auto pattern = filePattern(option.valueName); pattern.isNotEmpty())
            {
                script << "            _plim_files " << quoted(pattern) << "\n";
            }
            // Written even when the option has neither choices nor a file type: nothing is offered
            // then, rather than option names where a value belongs.
            script << "            return ;;\n";
        }
        script << "        esac\n";

        juce::String argumentPattern;
        // A command gets one file pattern, so the last argument that names a file type decides.
        for (const auto& argument : command.arguments)
            if (const auto pattern = filePattern(argument.name); pattern.isNotEmpty())
                argumentPattern = pattern;
        if (argumentPattern.isNotEmpty())
            script << "        if [[ $cur != -* ]]; then\n"
                   << "            _plim_files " << quoted(argumentPattern) << "\n"
                   << "            return\n"
                   << "        fi\n";
        script << "        _plim_words " << wordsOf(options) << " ;;\n";
    }
    script << scriptTail;
    return script;
}
} // namespace Cli
