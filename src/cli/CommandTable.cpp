// The one place that says which commands, arguments and options `plim` has and
// what they mean; parsing and every --help page are made from it.
#include "cli/Commands.h"

#include "base/Environment.h"
#include "base/ProgramInfo.h"
#include "model/ControlVocabulary.h"

#include <algorithm>

namespace Cli
{
namespace
{
// The choices for --mode, taken from the control modes themselves in index order, so a mode
// counted by numModes is accepted and listed in the help without a change here.
juce::StringArray modeSlugs()
{
    juce::StringArray slugs;
    for (int mode = 0; mode < ControlMode::numModes; ++mode)
        slugs.add(ControlMode::slugOf(mode));
    return slugs;
}

/** The "Environment:" list of --help, one row per variable of the environment's table. */
juce::String environmentHelp()
{
    // The longest tag sets the column: if it has 20 characters, each description starts after 2 +
    // 22 characters. The parser's table() works the same way with a gap of 3.
    int width = 0;
    for (const auto& variable : Environment::variables)
        width = std::max(width, Environment::helpTag(variable).length());
    juce::String text = "Environment:\n";
    for (const auto& variable : Environment::variables)
        text << "  " << Environment::helpTag(variable).paddedRight(' ', width + 2) << variable.brief
             << "\n";
    return text;
}

// Commands appear in the program's help in the order they are added here. The designated
// initialisers must follow the order of the struct's members, and what is left out keeps its
// default: an argument is required, an option is not, and an option without a valueName is a flag.
// Names in onlyWith, requiredUnless and exactlyOneOf are plain strings matched exactly against the
// specs of the same command; no step checks that they exist, so a renamed option has to be changed
// there too.
ProgramSpec makeProgram()
{
    ProgramSpec program;
    program.name = "plim";
    program.version = AppInfo::versionNumber;
    // Starting from a juce::String makes each + a joining of strings, which two plain literals
    // would not allow.
    program.summary = juce::String("plim - the command-line tool of ") + AppInfo::name +
                      ": MIDI ports, mapping files, sending mappings to a Quilla 3 mini or "
                      "Quilla 4 mini, and firmware upgrades for the maker's products.";
    // The environment list is built from its own table, while the exit codes are written out by
    // hand and have to be kept in step with ExitCode. The line break after environmentHelp() makes
    // a blank line, since its last row already ends with one.
    program.details =
        "Exit codes: 0 success, 1 a failure the tool reports, 2 a mistake on the command line.\n"
        "\n" +
        environmentHelp() +
        "\n"
        "Names and paths: read as UTF-8, a byte that is not UTF-8 as U+FFFD. JSON output is\n"
        "plain ASCII and valid JSON whatever a name holds: control characters are written\n"
        "\\u00XX, other characters beyond ASCII \\uXXXX. Text output and the traffic log show\n"
        "a control character in a name or path the same way (\\u0007 for BEL), never raw.\n";

    // The parser fills in no default: without --format, the parsed command has no such entry and
    // get returns the caller's fallback. The words "text (default)" are help text only, so
    // changing them does not change what the command does. A given value is checked against
    // choices before run is called, so "--format xml" ends as a usage error.
    program.commands.push_back({
        .name = "ports",
        .summary = "list the MIDI input and output ports and the product each one names",
        .options = {{.name = "--format",
                     .valueName = "FORMAT",
                     .help = "text (default) or json",
                     .choices = {"text", "json"}}},
        .details =
            "Each port is shown with the product recognised from its name, or \"Unknown\".\n"
            "Output ports that mark a controller are flagged: those are the ports 'plim send'\n"
            "chooses from when no --port is given. With --format json: one document,\n"
            "{\"ports\": [...]}, each port with name, direction (input or output), product and\n"
            "productId (null when unknown), controller and upgradeMode.",
        .run = runPorts,
    });

    // FILE.plim is required by default, so "plim show" alone gives "missing FILE.plim", and the
    // usage line becomes "plim show FILE.plim [--format FORMAT]". The argument's name is both the
    // text shown to the user and the key under which the parser stores the path; a command that
    // reads it has to use the same string.
    program.commands.push_back({
        .name = "show",
        .summary = "print a mapping file as a table and the parameter block it produces",
        .arguments = {{.name = "FILE.plim", .help = "the mapping file"}},
        .options = {{.name = "--format",
                     .valueName = "FORMAT",
                     .help = "text (default) or json",
                     .choices = {"text", "json"}}},
        .details =
            "The table lists the seven controls as the file holds them: message type, channel,\n"
            "value with its name (controller, pitch-bend or Pro Tools name) and the extra\n"
            "settings of the arpeggio button and the keys. The last line, 'block:', is the\n"
            "36-byte parameter block in upper-case hex that the controller receives when the\n"
            "file is loaded into a freshly started editor and sent.",
        .run = runShow,
    });

    // The file is marked as not required because the group below decides: exactly one of FILE.plim
    // and --defaults must be given. The group also makes the usage line show both in one pair of
    // parentheses in place of a bracketed file. "--model 5" is answered with "--model must be one
    // of: 3, 4 (not '5')"; the value name "3|4" spells out the choices, so the help page has no
    // extra row for them.
    program.commands.push_back({
        .name = "send",
        .summary = "send a mapping file, or the default mapping, to the controller",
        .arguments = {{.name = "FILE.plim",
                       .help = "the mapping file to load and send",
                       .required = false}},
        .options = {{.name = "--defaults",
                     .help = "send the default parameter block instead of a file"},
                    {.name = "--port",
                     .valueName = "NAME",
                     .help = "the MIDI output port (default: the first port that marks a "
                             "controller)"},
                    {.name = "--model",
                     .valueName = "3|4",
                     .help = "the model to address when the port does not name it",
                     .choices = {"3", "4"}}},
        .exactlyOneOf = {{"FILE.plim", "--defaults"}},
        .details =
            "The file is loaded as the editor's \"Load File\" does and sent as \"Send Data\"\n"
            "does. The start message names the port's product when the port is a Quilla 3 mini\n"
            "or Quilla 4 mini, else the model of --model, else the Quilla 3 mini (108).",
        .run = runSend,
    });

    // The rules work together. --port is required until --rescue is given, and --rescue and
    // --product demand each other, so a rescue reads "--rescue --product 109 --file IMAGE.bin",
    // with --port optional. The choice between --file and --server holds for a rescue as well.
    // --sha256 belongs to --file and --firmware-version to --server: "--port P --server --sha256
    // HEX" is refused with "--sha256 needs --file". --yes stands outside these rules. Options
    // without choices, such as --sha256, reach the command as the text that was typed; the parser
    // does not look at their form.
    program.commands.push_back({
        .name = "upgrade",
        .summary = "upgrade the firmware of a product of the maker's line, or rescue one left in "
                   "upgrade mode",
        .options =
            {{.name = "--port",
              .valueName = "NAME",
              .help = "the product's MIDI port, needed without --rescue (with it: the "
                      "upgrade-mode port, by default the only one)",
              .required = true,
              .requiredUnless = "--rescue"},
             {.name = "--file", .valueName = "IMAGE.bin", .help = "the firmware image to install"},
             {.name = "--sha256",
              .valueName = "HEX",
              .help = "with --file: the image's published SHA-256 checksum (64 hex digits); an "
                      "image that differs is refused",
              .onlyWith = "--file"},
             {.name = "--server", .help = "download the image from the firmware server"},
             {.name = "--firmware-version",
              .valueName = "VERSION",
              .help = "with --server: the version to install (default: the newest the "
                      "server offers)",
              .onlyWith = "--server"},
             {.name = "--yes", .help = "do not ask for confirmation"},
             {.name = "--rescue",
              .help = "finish the upgrade of a product left in firmware upgrade mode",
              .onlyWith = "--product"},
             {.name = "--product",
              .valueName = "NAME|ID",
              .help = "with --rescue: the product, by its name (e.g. \"Quilla 4 mini\", any "
                      "letter case) or its identifier (e.g. 109)",
              .onlyWith = "--rescue"}},
        .exactlyOneOf = {{"--file", "--server"}},
        .details =
            "The upgrade runs the firmware upgrader's five steps without a window: identify the\n"
            "product from the port name, obtain and check the image, switch the product into\n"
            "firmware upgrade mode, open the port it then shows, upload, and reset. Before it\n"
            "starts, the tool shows the upgrader's warning and asks for 'yes' on stdin unless\n"
            "--yes is given. It refuses to start when more than one product is connected (two\n"
            "identical products that show the same port name count as two) or the product is\n"
            "not recognised. An image from disk must be named for the product's family, as the\n"
            "upgrader requires (e.g. quilla_3_mini_v2.bin for a Quilla 3 mini). After the\n"
            "upgrade-mode request it waits for the product's port as the upgrader does: 1.4 s,\n"
            "then a look once a second for 5 seconds, and 0.5 s more once the port is there.\n"
            "An image whose SHA-256 checksum differs from the one published for it (--sha256,\n"
            "or the sha256 of the server's catalogue entry) is refused before the product is\n"
            "touched.\n"
            "\n"
            "An upgrade that was cut off (power lost, cable pulled) leaves the product in\n"
            "firmware upgrade mode: it shows only its \"Korvo firmware upgrade\" ports. --rescue\n"
            "--product NAME then sends no upgrade-mode request and goes straight to connect,\n"
            "erase, write and reset on that port, with the named product's image rules and, with\n"
            "--server, its firmware catalogue. Every product in upgrade mode shows the same port\n"
            "name, so the rescue refuses to start when more than one is connected.",
        .run = runUpgrade,
    });

    // Here --product may be left out and has no partner, unlike the option of the same name in
    // upgrade. Specs belong to their command, so a name can carry different rules and help in each
    // one, and a change to one does not reach the others.
    program.commands.push_back({
        .name = "releases",
        .summary = "list the firmware versions the firmware server offers for a product",
        .options = {{.name = "--product",
                     .valueName = "NAME|ID",
                     .help = "the product, by its name (e.g. \"Quilla 4 mini\", any letter case) "
                             "or its identifier (e.g. 109); default: the one product connected"},
                    {.name = "--format",
                     .valueName = "FORMAT",
                     .help = "text (default) or json",
                     .choices = {"text", "json"}}},
        .details =
            "Asks the firmware server (PLIM_FIRMWARE_SERVER, or the maker's) which versions it\n"
            "offers for the product and lists them newest first, versions compared as versions\n"
            "(1.9 before 1.10): the version, its release date, whether the server publishes\n"
            "the image's SHA-256 checksum, and its release notes below; the newest is marked\n"
            "(newest). plim upgrade --server installs that one unless --firmware-version names\n"
            "another. With --format json: one document, {\"product\", \"productId\",\n"
            "\"server\", \"releases\": [...]}, each release with name, version, date, notes and\n"
            "sha256 (null when the server gives none) and newest.",
        .run = runReleases,
    });

    // --product and --output are required with no way round them, so the usage line moves them
    // ahead of the optional ones, whatever their place here: "plim download --product NAME|ID
    // --output IMAGE.bin [--firmware-version VERSION] [--force]". The help page keeps the order of
    // this list. The details quote a command line of upgrade; that text is not made from the
    // table, so renaming --port, --file or --sha256 there means editing it here as well.
    program.commands.push_back({
        .name = "download",
        .summary = "save a checked firmware image from the server, to install where there is no "
                   "network",
        .options = {{.name = "--product",
                     .valueName = "NAME|ID",
                     .help = "the product, by its name (e.g. \"Quilla 4 mini\", any letter case) "
                             "or its identifier (e.g. 109)",
                     .required = true},
                    {.name = "--firmware-version",
                     .valueName = "VERSION",
                     .help = "the version to download (default: the newest the server offers)"},
                    {.name = "--output",
                     .valueName = "IMAGE.bin",
                     .help = "the file to save the image in, named for the product as "
                             "plim upgrade --file requires (e.g. quilla_3_mini_v1.10.bin)",
                     .required = true},
                    {.name = "--force", .help = "replace the file if it exists"}},
        .details =
            "Downloads the image as plim upgrade --server does and checks it as the upgrade\n"
            "does before anything is saved: its size, and its SHA-256 checksum against the one\n"
            "the server publishes for it (an image that differs is refused). The file is\n"
            "written as plim new writes one: in one step, never half. Then it prints the line\n"
            "that installs the image on a computer without a network:\n"
            "plim upgrade --port NAME --file IMAGE.bin --sha256 HEX, where HEX is the image's\n"
            "checksum, so that a file damaged on its way there is refused.",
        .run = runDownload,
    });

    // Every option may be left out, so "plim monitor" alone is a valid line, and --count and
    // --seconds may be given together since no rule ties them. Both arrive as text; the parser
    // does not test that they are numbers. The mapping file is the value of an option and the
    // command has no arguments, so "plim monitor my.plim" is refused with "unexpected argument
    // 'my.plim'".
    program.commands.push_back({
        .name = "monitor",
        .summary = "print every message the controller sends, with its meaning",
        .options = {{.name = "--port",
                     .valueName = "NAME",
                     .help = "the MIDI input port (default: the first port that marks a "
                             "controller)"},
                    {.name = "--count", .valueName = "N", .help = "end after N messages"},
                    {.name = "--seconds", .valueName = "S", .help = "end after S seconds"},
                    {.name = "--format",
                     .valueName = "FORMAT",
                     .help = "text (default) or json",
                     .choices = {"text", "json"}},
                    {.name = "--mapping",
                     .valueName = "FILE.plim",
                     .help = "name the control of this mapping that sends each message"}},
        .details =
            "Each message is one line: seconds since the monitor started, the port, the raw\n"
            "bytes in hex, the channel and the meaning in the editor's words (e.g. \"CC 1\n"
            "Modulation(GM) = 64\", \"Pitch bend +1234\", \"Note on C4 velocity 100\"), and with\n"
            "--mapping the control that sends it (same message type and channel, the same\n"
            "controller number for a control change; notes come from the keys). With --format\n"
            "json each message is a JSON object on a line of its own, with the field names of\n"
            "'plim show --format json': time, port, bytes, type, channel, value, valueName,\n"
            "data, text, and id and control when a mapping names it. The monitor ends after\n"
            "--count messages, after --seconds, or on Ctrl-C, with exit code 0.",
        .run = runMonitor,
    });

    // The choices come from modeSlugs(), and as "SLUG" has no '|', the help page prints them in a
    // "one of:" row. Matching folds letter case, '-' and '_', so for a slug "pro-tools" the words
    // "Pro_Tools" and "PRO TOOLS" (quoted as one word) are accepted too, and the command receives
    // the slug as the table writes it. Without --mode nothing is stored.
    program.commands.push_back({
        .name = "new",
        .summary = "write a mapping file with the defaults of a control mode",
        .arguments = {{.name = "FILE.plim", .help = "the file to write"}},
        .options = {{.name = "--mode",
                     .valueName = "SLUG",
                     .help = "the control mode (default: User Defined)",
                     .choices = modeSlugs()},
                    {.name = "--force", .help = "replace the file if it exists"}},
        .details =
            "Mode names may be written in any letter case, with '-' for a blank\n"
            "(e.g. --mode pro-tools). The file is written as the editor's Save File writes it:\n"
            "in one step, through a symbolic link to its target, with the permissions of the\n"
            "file it replaces. A folder, named pipe or device is never replaced, and a failure\n"
            "says why (\"Failed to write mapping file: FILE: permission denied\").",
        .run = runNew,
    });
    // Adding a command may move the earlier ones in memory, so pointers to a CommandSpec may be
    // taken only once the list is complete, as find does later.
    return program;
}
} // namespace

// The table is built on the first call and then shared. C++ makes the set-up of a local static
// happen once even when several threads arrive together. It lives until the program ends and is
// const, so the CommandSpec pointer that a ParsedCommand keeps stays valid while a command runs.
const ProgramSpec& plimProgram()
{
    static const ProgramSpec program = makeProgram();
    return program;
}

} // namespace Cli
