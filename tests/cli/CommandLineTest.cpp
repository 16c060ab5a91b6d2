// The command line of plim: help pages made from the command table, and the
// exit code 2 with a message on stderr for every kind of mistake.
#include "PlimProcess.h"
#include "base/Environment.h"

#include <gtest/gtest.h>

using PlimTests::Workspace;

TEST(CliHelp, ProgramHelpListsEveryCommand)
{
    Workspace space;
    // The first element names its type so that the plain brace lists after it are read as
    // juce::StringArray too.
    for (const auto& args : {juce::StringArray{"--help"}, {"-h"}, {"help"}})
    {
        const auto run = space.run(args);
        EXPECT_EQ(run.exitCode, 0) << args[0];
        EXPECT_TRUE(run.err.isEmpty());
        // The line break, the indent and the blank after the name tie the match to a row of the
        // command table; a bare search for "new" or "show" could be satisfied by ordinary prose.
        for (auto command : {"ports", "show", "send", "upgrade", "monitor", "new"})
            EXPECT_TRUE(run.out.contains("\n  " + juce::String(command) + " ")) << command;
        // Every variable of the environment's table, as a row: name, then its line.
        for (const auto& variable : Environment::variables)
        {
            // Takes the text after the row's tag. If the row is missing this is an empty string,
            // so the check below fails; trimStart skips the padding that aligns the column.
            const auto row = run.out.fromFirstOccurrenceOf(
                "\n  " + Environment::helpTag(variable) + "  ", false, false);
            EXPECT_TRUE(row.trimStart().startsWith(variable.brief)) << variable.name << "\n"
                                                                    << run.out;
        }
    }
}

TEST(CliHelp, EachCommandHasItsOwnPage)
{
    // The usage text must open the page; the mentions may stand anywhere in it.
    struct Case
    {
        const char* command;
        const char* usage;
        std::vector<const char*> mentions;
    };
    // The usage strings include their line break, so each first line is fixed in full: adding,
    // renaming or reordering an option means changing its row here. The mentions pick out details
    // of the page body, such as the upgrade command that the download page shows for the file it
    // saved.
    const std::vector<Case> cases{
        {"ports", "Usage: plim ports [--format FORMAT]\n", {"Unknown", "upgradeMode"}},
        {"show", "Usage: plim show FILE.plim [--format FORMAT]\n", {"json", "block:"}},
        {"send",
         "Usage: plim send (FILE.plim | --defaults) [--port NAME] [--model 3|4]\n",
         {"--defaults", "--port NAME", "--model 3|4"}},
        {"upgrade",
         "Usage: plim upgrade [--port NAME] (--file IMAGE.bin | --server) [--sha256 HEX] "
         "[--firmware-version VERSION] [--yes] [--rescue] [--product NAME|ID]\n",
         {"--yes", "--server", "--firmware-version VERSION", "--rescue", "--sha256 HEX"}},
        {"monitor",
         "Usage: plim monitor [--port NAME] [--count N] [--seconds S] [--format FORMAT] "
         "[--mapping FILE.plim]\n",
         {"Ctrl-C", "valueName"}},
        {"new", "Usage: plim new FILE.plim [--mode SLUG] [--force]\n", {"Pro Tools", "Bitwig"}},
        {"releases",
         "Usage: plim releases [--product NAME|ID] [--format FORMAT]\n",
         {"newest first", "1.9 before 1.10", "sha256"}},
        {"download",
         "Usage: plim download --product NAME|ID --output IMAGE.bin [--firmware-version "
         "VERSION] [--force]\n",
         {"plim upgrade --port NAME --file IMAGE.bin --sha256 HEX", "checksum"}},
    };
    Workspace space;
    for (const auto& c : cases)
    {
        // "plim CMD --help", "plim help CMD", and --help after other arguments
        for (const auto& args : {juce::StringArray{c.command, "--help"},
                                 {"help", c.command},
                                 {c.command, "x", "--bogus", "-h"}})
        {
            // In the third form help wins over mistakes: "show x --bogus -h" prints the page and
            // exits with 0, although an unknown option without -h is an error with exit code 2.
            // The request for help therefore has to be noticed before the other arguments are
            // judged.
            const auto run = space.run(args);
            EXPECT_EQ(run.exitCode, 0) << args.joinIntoString(" ");
            EXPECT_TRUE(run.out.startsWith(c.usage)) << run.out;
            for (auto* mention : c.mentions)
                EXPECT_TRUE(run.out.contains(mention)) << c.command << ": " << mention;
        }
    }
    // One workspace serves all the runs, so the log is checked once, after the last of them.
    EXPECT_TRUE(space.log().empty()) << "help touches no MIDI port";
}

TEST(CliHelp, VersionIsTheEditorsVersion)
{
    Workspace space;
    const auto run = space.run({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The whole output is compared, line break included, so this literal has to change together
    // with the version number.
    EXPECT_EQ(run.out, "plim 1.03\n");
}

TEST(CliUsage, MistakesExitWithTwoAndSayWhat)
{
    struct Case
    {
        juce::StringArray args;
        // The start of what stderr must say; the usage hint, or the rest of a long list, may
        // follow it.
        const char* message;
    };
    // The rows also fix which mistake is reported. In "send --defaults --port --model 3" the
    // option after --port is not swallowed as its value, so --port is the one complained about.
    // "--port A" and "--port=B" count as the same option given twice. With --rescue the missing
    // --product is reported and no --port is asked for. No row creates a.plim or x.bin, so these
    // mistakes have to be found before a file is opened.
    const std::vector<Case> cases{
        {{}, "plim: no command given"},
        {{"frobnicate"}, "plim: unknown command 'frobnicate'"},
        {{"--frob"}, "plim: unknown option '--frob'"},
        {{"help", "frobnicate"}, "plim: unknown command 'frobnicate'"},
        {{"ports", "extra"}, "plim ports: unexpected argument 'extra'"},
        {{"show"}, "plim show: missing FILE.plim"},
        {{"show", "a.plim", "b.plim"}, "plim show: unexpected argument 'b.plim'"},
        {{"show", "a.plim", "--format", "xml"}, "plim show: --format must be one of: text, json"},
        {{"show", "a.plim", "--format"}, "plim show: --format needs a value (FORMAT)"},
        {{"show", "a.plim", "-x"}, "plim show: unknown option '-x'"},
        {{"send"}, "plim send: give FILE.plim or --defaults"},
        {{"send", "a.plim", "--defaults"},
         "plim send: FILE.plim and --defaults cannot be used together"},
        {{"send", "--defaults", "--model", "5"}, "plim send: --model must be one of: 3, 4"},
        {{"send", "--defaults", "--port", "--model", "3"},
         "plim send: --port needs a value (NAME)"},
        {{"send", "--defaults", "--port", "A", "--port=B"}, "plim send: --port is given twice"},
        {{"send", "--defaults=1"}, "plim send: --defaults takes no value"},
        {{"upgrade", "--file", "x.bin"}, "plim upgrade: missing --port NAME"},
        {{"upgrade", "--port", "Quilla 3 mini"}, "plim upgrade: give --file IMAGE.bin or --server"},
        {{"upgrade", "--port", "Quilla 3 mini", "--file", "x.bin", "--server"},
         "plim upgrade: --file and --server cannot be used together"},
        {{"upgrade", "--port", "P", "--file", "x.bin", "--firmware-version", "1.2"},
         "plim upgrade: --firmware-version needs --server"},
        {{"upgrade", "--port", "P", "--server", "--sha256", "00"},
         "plim upgrade: --sha256 needs --file"},
        {{"upgrade", "--rescue", "--file", "x.bin"}, "plim upgrade: --rescue needs --product"},
        {{"upgrade", "--port", "P", "--product", "109", "--file", "x.bin"},
         "plim upgrade: --product needs --rescue"},
        {{"upgrade", "--rescue", "--product", "109"},
         "plim upgrade: give --file IMAGE.bin or --server"},
        {{"new", "a.plim", "--mode", "Garageband"}, "plim new: --mode must be one of: Nuendo,"},
    };
    Workspace space;
    for (const auto& c : cases)
    {
        const auto run = space.run(c.args);
        const auto line = c.args.joinIntoString(" ");
        EXPECT_EQ(run.exitCode, 2) << line;
        // Messages go to stderr alone, so a script that reads stdout gets nothing it could take
        // for a result.
        EXPECT_TRUE(run.out.isEmpty()) << line;
        // Just the beginning is compared, which lets the --mode row stop after "Nuendo," instead
        // of repeating every mode.
        EXPECT_TRUE(run.err.startsWith(c.message)) << line << "\n" << run.err;
        EXPECT_TRUE(run.err.contains("--help")) << "points to the help: " << line;
    }
    EXPECT_TRUE(space.log().empty()) << "a usage error sends nothing";
    // The row with "new a.plim --mode Garageband" names a file to write; the bad mode must be
    // refused before that file is created.
    EXPECT_FALSE(space.file("a.plim").exists());
}

TEST(CliUsage, OptionValuesMayFollowAnEqualsSignAndArgumentsMayFollowTheOptions)
{
    Workspace space;
    // An ASSERT, because the show command below needs the file made here. The "--" ends the
    // options, and what follows it is taken as the file argument.
    ASSERT_EQ(space.run({"new", "--mode=pro-tools", "--", "pt.plim"}).exitCode, 0);
    // The value JSON is accepted in capitals, although the error message lists the formats in
    // lower case.
    const auto run = space.run({"show", "--format=JSON", "pt.plim"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The mode was given as the slug pro-tools, but the file's contents are shown with the display
    // name, so the slug has been resolved on the way.
    EXPECT_TRUE(run.out.contains("\"mode\": \"Pro Tools\""));
}
