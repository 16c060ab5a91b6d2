// The manual pages in man(7) markup: plim's made from its command table, the
// editor's from the few facts it has (it reads no command line).
#include "cli/InstalledDocs.h"

#include "base/EditorKeys.h"
#include "base/Environment.h"
#include "base/ProgramInfo.h"

namespace Cli
{
namespace
{
// The argument is the character before a dash. Since a dash itself is in the list, both dashes of
// "--port" count as word starts, while the one in "built-in", after a "t", stays a plain hyphen.
// The bracket, quote, bar and equals sign cover options quoted inside usage lines, such as
// "[--port".
bool startsAWord(juce::juce_wchar previous)
{
    return juce::CharacterFunctions::isWhitespace(previous) ||
           juce::String("([\"'|=-").containsChar(previous);
}

/** Text for roff: backslashes escaped, a dash that starts a word (an option such as
    --port or -h) written as a minus sign, and a line that would begin with a
    control character guarded. */
juce::String roff(const juce::String& text)
{
    juce::String escaped;
    // Starting from a space makes a dash at the very beginning of the text count as a word start,
    // so "-h" becomes "\-h".
    juce::juce_wchar previous = ' ';
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\\')
            escaped << "\\e";
        else if (c == '-' && startsAWord(previous))
            escaped << "\\-";
        else
            escaped << juce::String::charToString(c);
        // Keeps the source character, not its escaped form: the second dash of "--help" has to see
        // a dash here, not the end of an escape sequence.
        previous = c;
    }

    // The guard is added only after the escaping loop, which would otherwise turn its backslash
    // into "\e". It works line by line because roff reads a dot or an apostrophe as a control
    // character only at the start of a line; "\&" prints nothing and takes that first place.
    juce::StringArray lines;
    lines.addLines(escaped);
    for (auto& line : lines)
        if (line.startsWithChar('.') || line.startsWithChar('\''))
            line = "\\&" + line;
    return lines.joinIntoString("\n");
}

/** An option as a .TP tag: bold name, italic value name. */
juce::String optionTag(const OptionSpec& option)
{
    if (option.valueName.isEmpty())
        return ".B " + roff(option.name);
    // .BI sets its arguments in turn bold and italic and joins them without a gap, so the space
    // between name and value has to sit inside the first pair of quotes.
    return ".BI \"" + roff(option.name) + " \" \"" + roff(option.valueName) + "\"";
}

// Builds the help text of an option with its conditions appended. The parts are joined raw and go
// through roff once at the end; passing an already escaped part through again would double its
// backslashes.
juce::String optionText(const OptionSpec& option)
{
    auto text = option.help;
    // A value name containing a bar is taken to spell out the choices itself, as "text|json"
    // would, so they are not listed a second time.
    if (!option.choices.isEmpty() && !option.valueName.containsChar('|'))
        text << "; one of: " << option.choices.joinIntoString(", ");
    if (option.required)
        text << " (required)";
    if (option.onlyWith.isNotEmpty())
        text << " (only with " << option.onlyWith << ")";
    return roff(text);
}

using Rows = std::vector<std::pair<juce::String, juce::String>>;

// Takes raw text and escapes both halves itself, so callers must not pass rows that went through
// roff before. Each row needs its tag on the line right after .TP, which is where that macro looks
// for it.
juce::String taggedRows(const Rows& rows)
{
    juce::String out;
    for (const auto& [tag, text] : rows)
        out << ".TP\n.B " << roff(tag) << "\n" << roff(text) << "\n";
    return out;
}

// The two partial values let one text be printed in two places: manualPage puts the program's
// plain paragraphs under DESCRIPTION and its lists after OPTIONS, and each block lands in exactly
// one of them.
enum class Blocks
{
    all,
    textOnly,
    listsOnly
};

/** Paragraphs as in the --help pages, blank-line separated. A paragraph whose first
    line ends in a colon and whose other lines are indented rows ("  NAME  text")
    is a list: a heading followed by tagged rows, the heading a section of its own
    when `headingMacro` is ".SH". `which` picks the lists, the other paragraphs or both. */
juce::String paragraphs(const juce::String& text, const juce::String& headingMacro,
                        Blocks which = Blocks::all)
{
    juce::String out;
    juce::StringArray blocks;
    // addTokens splits at single characters, so each blank line is first turned into one control
    // character. Blocks should be one blank line apart: with two, the next block begins with an
    // empty line and can't pass as a list. Trimming the end keeps a final line break from adding
    // an empty row that would fail the list test too.
    blocks.addTokens(text.trimEnd().replace("\n\n", "\x01"), "\x01", {});
    for (const auto& block : blocks)
    {
        juce::StringArray lines;
        lines.addLines(block);
        // One line that breaks the row pattern, such as a wrapped continuation, makes the whole
        // block a plain paragraph. "Exit codes:" followed by "  0  success" passes: the row is
        // indented by two spaces and still has a double space once trimmed.
        bool isList = lines.size() > 1 && lines[0].endsWithChar(':');
        for (int i = 1; i < lines.size() && isList; ++i)
            isList = lines[i].startsWith("  ") && lines[i].trim().contains("  ");
        // Compares with the choice that excludes this kind of block: a list is skipped for
        // textOnly, a paragraph for listsOnly. Blocks::all equals neither, so nothing is skipped
        // then.
        if (which == (isList ? Blocks::textOnly : Blocks::listsOnly))
            continue;
        if (!isList)
        {
            out << ".PP\n" << roff(block) << "\n";
            continue;
        }
        // The colon is dropped only for a section title, which is also put in capitals; as a .PP
        // line the heading keeps its colon and its case.
        const auto heading = lines[0].dropLastCharacters(1);
        if (headingMacro == ".SH")
            out << ".SH " << roff(heading.toUpperCase()) << "\n";
        else
            out << ".PP\n" << roff(lines[0]) << "\n";
        Rows rows;
        for (int i = 1; i < lines.size(); ++i)
        {
            // The first double space after the indent divides tag from text, so a tag may contain
            // single spaces. The trim removes the rest of a wider gap: "  -h    Show help" gives
            // "-h" and "Show help".
            const auto row = lines[i].trim();
            rows.push_back({row.upToFirstOccurrenceOf("  ", false, false),
                            row.fromFirstOccurrenceOf("  ", false, false).trim()});
        }
        out << taggedRows(rows);
    }
    return out;
}

/** Every variable of the environment's table, as --help and the manual pages list them. */
Rows environmentRows()
{
    Rows rows;
    for (const auto& variable : Environment::variables)
        rows.push_back({Environment::helpTag(variable), variable.brief});
    return rows;
}

// .BR alternates bold and roman, so a key with an alternative shows both names in bold with a
// roman comma between them. A key without one takes the plain .B form.
juce::String keyRows()
{
    juce::String out;
    for (const auto& key : EditorKeys::keys)
    {
        out << ".TP\n";
        if (juce::String(key.alternative).isEmpty())
            out << ".B " << roff(key.name) << "\n";
        else
            out << ".BR " << roff(key.name) << " \", \" " << roff(key.alternative) << "\n";
        out << roff(key.effect) << "\n";
    }
    return out;
}

// The comment is written as it is, without roff, and must stay on one line: a second line would no
// longer be a comment. The empty argument of .TH is the date; name with version and the manual's
// title follow it.
juce::String header(const juce::String& name, const juce::String& version,
                    const juce::String& comment)
{
    return ".\\\" " + comment + "\n" + ".TH " + roff(name.toUpperCase()) + " 1 \"\" \"" +
           roff(name + " " + version) + "\" \"User Commands\"\n";
}
} // namespace

juce::String manualPage(const ProgramSpec& program, const juce::String& editorCommand)
{
    // "plim - what it is: what it does." gives the NAME line and the description.
    auto about = program.summary.fromFirstOccurrenceOf(program.name + " - ", false, false);
    // The summary has no "name - " prefix when nothing is found, and then serves whole. For "plim
    // - MIDI tool: sends mappings", about is "MIDI tool: sends mappings" and what is "MIDI tool";
    // without a colon both are the same.
    if (about.isEmpty())
        about = program.summary;
    const auto what = about.upToFirstOccurrenceOf(":", false, false);

    juce::String page = header(program.name, program.version,
                               program.name + "(1), written from the tool's command table.");
    // The "\-" is written outside roff, which would escape its backslash. Tools such as whatis and
    // apropos read the NAME line in this form.
    page << ".SH NAME\n" << roff(program.name) << " \\- " << roff(what) << "\n";

    // The synopsis neither hyphenates nor stretches its lines.
    page << ".SH SYNOPSIS\n.nh\n.ad l\n";
    for (const auto& command : program.commands)
    {
        // The cut below relies on usageLine beginning with exactly this head and one space. The
        // length test keeps a command without arguments or options from adding a blank line, which
        // roff would show as a gap.
        const auto usage = usageLine(program, command);
        const auto head = program.name + " " + command.name;
        page << ".B " << roff(head) << "\n";
        if (usage.length() > head.length())
            page << roff(usage.substring(head.length() + 1)) << "\n";
        page << ".br\n";
    }
    // The help command and the bare options are added after the loop over the command table. The
    // closing .ad and .hy undo .ad l and .nh, or the rest of the page would stay ragged and
    // unhyphenated.
    page << ".B " << roff(program.name + " help") << "\n.RI [ COMMAND ]\n.br\n"
         << ".B " << roff(program.name) << "\n.BR " << roff("--help") << " \" | \" "
         << roff("--version") << "\n.ad\n.hy\n";

    page << ".SH DESCRIPTION\n"
         << roff(about.substring(0, 1).toUpperCase() + about.substring(1)) << "\n"
         << paragraphs(program.details, ".SH", Blocks::textOnly);

    page << ".SH COMMANDS\n";
    for (const auto& command : program.commands)
    {
        // The full stop is added here, so a summary in the command table must not end with one.
        page << ".SS " << roff(usageLine(program, command)) << "\n"
             << roff(command.summary.substring(0, 1).toUpperCase() + command.summary.substring(1))
             << ".\n";
        for (const auto& argument : command.arguments)
            page << ".TP\n.I " << roff(argument.name) << "\n"
                 << roff(argument.help + (argument.required ? "" : " (optional)")) << "\n";
        for (const auto& option : command.options)
            page << ".TP\n" << optionTag(option) << "\n" << optionText(option) << "\n";
        // With .PP a list in a command's details stays inside that command's subsection; .SH would
        // end the COMMANDS section halfway.
        page << paragraphs(command.details, ".PP");
    }
    page << ".SS " << roff(program.name + " help [COMMAND]") << "\n"
         << "Shows the list of commands, or a command's arguments and options, as\n"
         << ".B " << roff("--help") << "\ndoes after the command.\n";

    // Here the lists left out of DESCRIPTION follow, each as a section of its own.
    page << ".SH OPTIONS\n"
         << ".TP\n.BR " << roff("-h") << " \", \" " << roff("--help") << "\n"
         << "Show the help of the program, or of the command it follows, and exit.\n"
         << ".TP\n.B " << roff("--version") << "\nShow the version and exit.\n"
         << paragraphs(program.details, ".SH", Blocks::listsOnly);

    page << ".SH SEE ALSO\n.BR " << roff(editorCommand) << " (1)\n";
    return page;
}

// Mostly fixed prose, with the keys and environment variables drawn from their tables, so a new
// entry there appears without a change here. Macro lines are joined outside roff, because it would
// put its guard before their leading dot and print them as text.
juce::String editorManualPage(const juce::String& editorCommand, const juce::String& toolName)
{
    const juce::String name = AppInfo::name;
    juce::String page = header(editorCommand, AppInfo::versionNumber,
                               editorCommand + "(1), the editor's manual page.");
    page << ".SH NAME\n"
         << roff(editorCommand)
         << " \\- editor for the Quilla 3 mini and Quilla 4 mini MIDI controllers\n"
         << ".SH SYNOPSIS\n.B " << roff(editorCommand) << "\n"
         << ".SH DESCRIPTION\n"
         << ".B " << roff(name) << "\n"
         << roff("edits what the seven controls of a Quilla 3 mini or Quilla 4 mini USB MIDI\n"
                 "keyboard controller send (joystick directions, buttons, arpeggio button and\n"
                 "keys), sends the mapping to the controller over MIDI, and saves and loads it\n"
                 "as a mapping file (*.plim). Its firmware upgrader upgrades the firmware of\n"
                 "the maker's whole product line over MIDI.")
         << "\n.PP\n"
         << roff("Only one editor runs at a time: starting it again brings the running one\n"
                 "forward. It reads no options; the command-line tool")
         << "\n.BR " << roff(toolName) << " (1)\n"
         << roff("does the same work from a shell.") << "\n"
         << ".SH KEYS\n"
         << keyRows() << ".SH ENVIRONMENT\n"
         << taggedRows(environmentRows()) << ".SH FILES\n"
         << roff("The settings (the mapping of every mode) are written at every quit, and never\n"
                 "read back, to Tovu.conf in the folder KorvoAudio/Tovu under /var, or under\n"
                 "the home folder when /var is not writable.")
         << "\n.SH SEE ALSO\n.BR " << roff(toolName) << " (1)\n";
    return page;
}
} // namespace Cli
