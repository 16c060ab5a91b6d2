// What an installed plim brings besides itself: its manual page and its bash
// completion, written from the same command table that parses its command
// lines and writes its --help pages, and the editor's manual page. The build
// writes them with plim-docgen.
#pragma once

#include "cli/CommandLine.h"

#include <optional>

namespace Cli
{
/** The tool's manual page in man(7) markup. `editorCommand` is named under SEE ALSO. */
juce::String manualPage(const ProgramSpec& program, const juce::String& editorCommand);

/** The editor's manual page; `toolName` is the command-line tool named under SEE ALSO. */
juce::String editorManualPage(const juce::String& editorCommand, const juce::String& toolName);

/** `readme` with the README's tables of environment variables and editor keys written anew
    from the program's tables, each between its two marker lines
    ("<!-- environment-variables: ... -->" ... "<!-- end of environment-variables -->",
    the same for "editor-keys"). Nothing, and `problem` says why, when a pair is missing or
    doubled. */
std::optional<juce::String> withReadmeTables(const juce::String& readme, juce::String& problem);

/** A bash completion script: commands, options, the choices of an option and file
    names for arguments and options whose value names a file type (FILE.plim, IMAGE.bin). */
juce::String bashCompletion(const ProgramSpec& program);

/** How the completion offers a choice: one shell word, blanks written as '-'. */
juce::String completionWord(const juce::String& choice);
} // namespace Cli
