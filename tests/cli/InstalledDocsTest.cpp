// plim's manual page and bash completion are written from its command table:
// every command, argument, option and choice of the table reaches both, groff
// renders the page without a warning, and bash completes what the parser takes.
#include "cli/InstalledDocs.h"
#include "base/EditorKeys.h"
#include "base/Environment.h"
#include "cli/Commands.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

namespace
{
const Cli::ProgramSpec& program()
{
    return Cli::plimProgram();
}

// exitCode stays -1 when the process cannot be started, so a check for 0 fails instead of passing
// on empty output.
struct Output
{
    juce::String out;
    int exitCode = -1;
};

Output runProcess(const juce::StringArray& command)
{
    juce::ChildProcess child;
    Output result;
    if (!child.start(command))
        return result;
    // The output is read to its end before the wait: a child that fills the pipe would otherwise
    // block on writing while this side waits for it to finish.
    result.out = child.readAllProcessOutput();
    child.waitForProcessToFinish(30000);
    result.exitCode = static_cast<int>(child.getExitCode());
    return result;
}

/** The page as a reader sees it: groff's plain text, one line per paragraph. groff
    must not warn about it (-ww). */
juce::String renderedPage(const TestDirectory& dir, const juce::String& page)
{
    const auto file = dir.write("page.1", page);
    const auto warnings = dir.file("groff-warnings");
    // The line length of 2000 and the switched-off hyphenation keep a paragraph on one line, so
    // the tests can look for whole sentences. The -P options keep colour, bold and underline
    // sequences out of the text. Warnings go to a file of their own, because runProcess would mix
    // them into the page.
    const auto script = "groff -man -Tutf8 -rLL=2000n -rHY=0 -ww -P-c -P-b -P-u '" +
                        file.getFullPathName() + "' 2>'" + warnings.getFullPathName() + "'";
    const auto run = runProcess({"sh", "-c", script});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(warnings.loadFileAsString(), juce::String()) << page;
    return run.out;
}

/** The text from the heading line `heading` (or one that goes on after it) up to the next heading
    (a line indented by at most three blanks). */
juce::String sectionOf(const juce::String& text, const juce::String& heading)
{
    juce::StringArray lines;
    lines.addLines(text);
    juce::String section;
    bool inside = false;
    for (const auto& line : lines)
    {
        // Section titles stand at the margin and subsection titles three blanks in, while body
        // text starts further right, so four leading blanks mark a line as body.
        const bool isHeading = line.isNotEmpty() && !line.startsWith("    ");
        // This comes before the title check, so the wanted heading does not end its own section;
        // the next heading does.
        if (isHeading && inside)
            break;
        const auto title = line.trimStart();
        // The blank after the heading lets "plim new" match "plim new FILE" but not a longer word
        // such as "plim newer".
        if (isHeading && (title == heading || title.startsWith(heading + " ")))
            inside = true;
        if (inside)
            section << line << "\n";
    }
    return section;
}

/** What bash's completion offers for each line; each line is completed at its end
    (a trailing blank asks for the next word). */
std::vector<juce::StringArray> complete(const TestDirectory& dir, const juce::StringArray& lines)
{
    const auto completion = dir.write("plim.bash-completion", Cli::bashCompletion(program()));
    juce::String script;
    // Exit code 9 means the completion could not be sourced, 8 that it registered nothing for
    // plim. ask does what bash does on a Tab: it fills COMP_WORDS and COMP_CWORD, runs _plim and
    // prints COMPREPLY. read drops a trailing blank, so an empty word is added for it: "plim show
    // " gives plim, show and '', with COMP_CWORD 2. The @@ line ends each answer, and the cd makes
    // file names come from the test's folder.
    script << "source '" << completion.getFullPathName() << "' || exit 9\n"
           << "complete -p plim >/dev/null || exit 8\n"
           << "ask() {\n"
           << "    read -r -a COMP_WORDS <<< \"$1\"\n"
           << "    [[ $1 == *' ' ]] && COMP_WORDS+=('')\n"
           << "    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
           << "    COMPREPLY=()\n"
           << "    _plim\n"
           << "    printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n"
           << "    echo '@@'\n"
           << "}\n"
           << "cd '" << dir.get().getFullPathName() << "'\n";
    // The line goes between single quotes, so it must not hold one itself.
    for (const auto& line : lines)
        script << "ask '" << line << "'\n";
    const auto file = dir.write("ask.sh", script);
    const auto run = runProcess({"bash", "--norc", "--noprofile", file.getFullPathName()});
    EXPECT_EQ(run.exitCode, 0) << run.out;

    std::vector<juce::StringArray> answers;
    juce::StringArray current;
    juce::StringArray outLines;
    outLines.addLines(run.out);
    for (const auto& line : outLines)
    {
        if (line == "@@")
        {
            answers.push_back(current);
            current.clear();
        }
        else if (line.isNotEmpty())
        {
            // With nothing to offer, printf still prints one empty line; skipping it leaves the
            // answer empty.
            current.add(line);
        }
    }
    EXPECT_EQ(answers.size(), static_cast<size_t>(lines.size())) << run.out;
    // If bash stopped early there are fewer answers than lines; the missing ones become empty
    // lists, so callers can index one answer per line.
    answers.resize(static_cast<size_t>(lines.size()));
    return answers;
}

juce::StringArray sorted(juce::StringArray words)
{
    // false makes case count, which gives the order of sort under LC_ALL=C for ASCII words:
    // "--help" comes before "help".
    words.sort(false);
    return words;
}
} // namespace

TEST(InstalledDocs, ManualPageRendersEveryCommandArgumentOptionAndChoice)
{
    TestDirectory dir;
    const auto text = renderedPage(dir, Cli::manualPage(program(), "quilla-mini-plim"));
    ASSERT_TRUE(text.startsWith("PLIM(1)")) << text;

    const auto synopsis = sectionOf(text, "SYNOPSIS");
    for (const auto& command : program().commands)
    {
        EXPECT_TRUE(synopsis.contains(Cli::usageLine(program(), command))) << command.name;

        const auto section = sectionOf(text, "plim " + command.name);
        ASSERT_TRUE(section.isNotEmpty()) << command.name << "\n" << text;
        // The first letter is left out, so the page may write it in another case than the table.
        EXPECT_TRUE(section.contains(command.summary.substring(1))) << command.name;
        // An argument's name must stand alone on a line at the body indent of seven blanks; for an
        // option, text may follow the name on its line.
        for (const auto& argument : command.arguments)
            EXPECT_TRUE(section.contains("\n       " + argument.name + "\n"))
                << command.name << " " << argument.name << "\n"
                << section;
        for (const auto& option : command.options)
        {
            EXPECT_TRUE(section.contains("\n       " + option.name))
                << command.name << " " << option.name << "\n"
                << section;
            for (const auto& choice : option.choices)
                EXPECT_TRUE(section.contains(choice)) << command.name << " " << choice;
        }
    }
    EXPECT_TRUE(sectionOf(text, "SEE ALSO").contains("quilla-mini-plim(1)"));
}

TEST(InstalledDocs, EditorManualPageNamesItselfAndTheTool)
{
    TestDirectory dir;
    const auto text = renderedPage(dir, Cli::editorManualPage("quilla-mini-plim", "plim"));
    ASSERT_TRUE(text.startsWith("QUILLA-MINI-PLIM(1)")) << text;
    EXPECT_TRUE(sectionOf(text, "NAME").contains("quilla-mini-plim - "));
    EXPECT_TRUE(sectionOf(text, "SEE ALSO").contains("plim(1)"));
}

TEST(InstalledDocs, BothManualPagesListEveryVariableAndTheEditorsEveryKey)
{
    // groff puts a short tag on the line of its text and a long one above it: compare words.
    const auto words = [](const juce::String& text)
    {
        // Line breaks and runs of blanks become single blanks, and one is added at both ends: a
        // search for " word " then finds whole words wherever groff broke the lines, also at the
        // start and end of a section.
        juce::StringArray tokens;
        tokens.addTokens(text, " \n", "");
        tokens.removeEmptyStrings();
        return " " + tokens.joinIntoString(" ") + " ";
    };
    TestDirectory dir;
    const auto tool = renderedPage(dir, Cli::manualPage(program(), "quilla-mini-plim"));
    const auto editor = renderedPage(dir, Cli::editorManualPage("quilla-mini-plim", "plim"));
    for (const auto* page : {&tool, &editor})
    {
        const auto section = words(sectionOf(*page, "ENVIRONMENT"));
        for (const auto& variable : Environment::variables)
            EXPECT_TRUE(
                section.contains(" " + Environment::helpTag(variable) + " " + variable.brief + " "))
                << variable.name << "\n"
                << section;
    }
    const auto keys = words(sectionOf(editor, "KEYS"));
    for (const auto& key : EditorKeys::keys)
    {
        // A key with an alternative has one tag, the two joined by a comma, followed by the effect
        // they share.
        auto tag = juce::String(key.name);
        if (juce::String(key.alternative).isNotEmpty())
            tag << ", " << key.alternative;
        EXPECT_TRUE(keys.contains(" " + tag + " " + key.effect + " ")) << tag << "\n" << keys;
    }
}

TEST(InstalledDocs, ReadmeTablesAreTheProgramTables)
{
    // Rewrite them with: cmake --build build --target readme_tables
    const auto readme = juce::File(PLIM_SOURCE_DIR).getChildFile("README.md").loadFileAsString();
    juce::String problem;
    // withReadmeTables gives back the text with its tables written afresh, or nothing and a reason
    // in problem. Comparing with the file itself fails as soon as a program table changes and the
    // README is not rewritten.
    const auto written = Cli::withReadmeTables(readme, problem);
    ASSERT_TRUE(written.has_value()) << problem;
    EXPECT_EQ(*written, readme);
    // The comparison above would accept whatever withReadmeTables writes, so the rows are also
    // looked for on their own.
    for (const auto& variable : Environment::variables)
        EXPECT_TRUE(readme.contains("| `" + Environment::readmeTag(variable) + "` | "))
            << variable.name;
    EXPECT_TRUE(readme.contains("| **Ctrl+Shift+Z** or **Ctrl+Y** | "));
}

TEST(InstalledDocs, ReadmeTablesGoBetweenTheirMarkersOnly)
{
    // The note after the colon of a begin marker is free text and must come through unchanged.
    const juce::String keysBegin = "<!-- editor-keys: a note -->\n";
    const juce::String keysEnd = "<!-- end of editor-keys -->\n";
    const juce::String variablesBegin = "<!-- environment-variables: a note -->\n";
    const juce::String variablesEnd = "<!-- end of environment-variables -->\n";
    const juce::String readme = "# Title\n\n" + keysBegin + "| stale | row |\n" + keysEnd +
                                "\nText between.\n\n" + variablesBegin + variablesEnd +
                                "\nThe end.\n";
    juce::String problem;
    const auto written = Cli::withReadmeTables(readme, problem);
    ASSERT_TRUE(written.has_value()) << problem;
    EXPECT_FALSE(written->contains("stale"));
    EXPECT_TRUE(written->startsWith("# Title\n\n" + keysBegin + "| key | effect |\n"));
    // The new rows end directly before the end marker, and the text between the two tables stays
    // as it was.
    EXPECT_TRUE(written->contains(" |\n" + keysEnd + "\nText between.\n\n" + variablesBegin +
                                  "| variable | effect |\n"));
    EXPECT_TRUE(written->endsWith(" |\n" + variablesEnd + "\nThe end.\n"));
    // Written again, nothing changes.
    EXPECT_EQ(Cli::withReadmeTables(*written, problem).value_or(""), *written);

    struct Broken
    {
        const char* what;
        juce::String text;
    };
    // Each text breaks one rule of the markers: a begin and an end for each table, in that order,
    // once, and both tables present.
    const std::vector<Broken> broken{
        {"no end marker", keysBegin + variablesBegin + variablesEnd},
        {"no begin marker", keysEnd + variablesBegin + variablesEnd},
        {"end before begin", keysEnd + keysBegin + variablesBegin + variablesEnd},
        {"a table twice",
         keysBegin + keysEnd + keysBegin + keysEnd + variablesBegin + variablesEnd},
        {"one table missing", keysBegin + keysEnd},
    };
    for (const auto& c : broken)
    {
        // Cleared so that the message of the previous case cannot satisfy the check of this one.
        problem.clear();
        EXPECT_FALSE(Cli::withReadmeTables(c.text, problem).has_value()) << c.what;
        EXPECT_TRUE(problem.contains("<!-- end of ")) << c.what << ": " << problem;
    }
}

TEST(InstalledDocs, RoffControlCharactersInTheTableStayText)
{
    // A help text whose line starts with a dot or a quote would be a roff request,
    // and a backslash an escape: the page must show them as written.
    Cli::ProgramSpec odd;
    odd.name = "odd";
    odd.version = "1";
    odd.summary = "odd - a test program: nothing";
    // The values fill the command by position. The long text has lines that start with ".so" and
    // with a quote, and backslashes before letters.
    odd.commands.push_back({"do",
                            "does it",
                            {},
                            {{"--path", "DIR", "a folder"}},
                            {},
                            "First line\n.so /etc/passwd\n'quoted at the start\nC:\\temp\\x",
                            {}});
    TestDirectory dir;
    const auto text = renderedPage(dir, Cli::manualPage(odd, "editor"));
    ASSERT_TRUE(text.startsWith("ODD(1)")) << text;
    const auto section = sectionOf(text, "odd do");
    // groff joins the source lines with blanks, hence one line here. Taken as a request, ".so"
    // would read in a file, and its words would be missing from the page.
    EXPECT_TRUE(section.contains("First line .so /etc/passwd 'quoted at the start C:\\temp\\x"))
        << section;
}

TEST(InstalledDocs, BashCompletesCommandsOptionsAndChoicesFromTheTable)
{
    TestDirectory dir;
    juce::StringArray commandNames;
    for (const auto& command : program().commands)
        commandNames.add(command.name);

    // lines and expected grow in step: entry i of one is the question to entry i of the other.
    juce::StringArray lines{"plim ", "plim help "};
    std::vector<juce::StringArray> expected{sorted(commandNames), sorted(commandNames)};
    // The first word may also be help or a program option, while "plim help " offers command names
    // alone. The additions land at the end, so the list is sorted again.
    expected[0].addArray({"--help", "--version", "help"});
    expected[0] = sorted(expected[0]);

    // Points into the table behind program(), which must stay in place until the last loop has
    // run.
    struct ChoiceQuery
    {
        const Cli::CommandSpec* command;
        const Cli::OptionSpec* option;
    };
    std::vector<ChoiceQuery> choiceQueries;
    for (const auto& command : program().commands)
    {
        juce::StringArray options;
        for (const auto& option : command.options)
            options.add(option.name);
        options.add("--help");
        // No blank follows "--", so the unfinished word itself is completed, to the command's
        // options and the --help added above.
        lines.add("plim " + command.name + " --");
        expected.push_back(sorted(options));

        for (const auto& option : command.options)
        {
            if (option.choices.isEmpty())
                continue;
            juce::StringArray words;
            for (const auto& choice : option.choices)
                words.add(Cli::completionWord(choice));
            lines.add("plim " + command.name + " " + option.name + " ");
            expected.push_back(sorted(words));
            choiceQueries.push_back({&command, &option});
        }
    }

    const auto answers = complete(dir, lines);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(answers[i].joinIntoString(" "), expected[i].joinIntoString(" "))
            << "'" << lines[static_cast<int>(i)] << "'";

    // Every word offered for an option is one its parser takes, as that choice.
    for (const auto& [command, option] : choiceQueries)
        for (const auto& choice : option->choices)
        {
            // The shortest command line with that choice: required arguments and options get a
            // placeholder value.
            juce::StringArray args{command->name, option->name, Cli::completionWord(choice)};
            for (const auto& argument : command->arguments)
                if (argument.required)
                    args.add("x.plim");
            for (const auto& other : command->options)
                if (other.required)
                    args.addArray({other.name, "x"});
            const auto outcome = Cli::parseCommandLine(program(), args);
            // A placeholder may be refused for reasons of its own; then just the complaint about
            // choices is ruled out. When the line parses, the offered word must have turned into
            // the table's spelling of the choice.
            if (outcome.kind == Cli::ParseOutcome::Kind::runCommand)
                EXPECT_EQ(outcome.parsed.get(option->name), choice) << args.joinIntoString(" ");
            else
                EXPECT_FALSE(outcome.text.contains("must be one of")) << outcome.text;
        }
}

TEST(InstalledDocs, BashCompletesFileNamesByTheirType)
{
    TestDirectory dir;
    dir.write("setup.plim", "");
    dir.write("notes.txt", "");
    dir.write("quilla_3_mini_v2.bin", "");
    dir.write("folder/inner.plim", "");

    // The offers stand in sorted order, joined with blanks, and "" means that nothing is offered.
    // A folder is offered beside the matching files, so completion can go on inside it; notes.txt
    // belongs in none of the answers.
    struct Case
    {
        const char* line;
        const char* offered;
    };
    const std::vector<Case> cases{
        {"plim show ", "folder setup.plim"},
        {"plim send s", "setup.plim"},
        {"plim new folder/", "folder/inner.plim"},
        {"plim upgrade --port x --file ", "folder quilla_3_mini_v2.bin"},
        {"plim download --product x --output ", "folder quilla_3_mini_v2.bin"},
        {"plim upgrade --port ", ""},
        {"plim send --defaults --port ", ""},
    };
    juce::StringArray lines;
    for (const auto& c : cases)
        lines.add(c.line);
    const auto answers = complete(dir, lines);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(answers[i].joinIntoString(" "), juce::String(cases[i].offered))
            << "'" << cases[i].line << "'";
}
