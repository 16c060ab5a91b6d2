// The one place that says which commands, arguments and options `plim` has and
// what they mean; parsing and every --help page are made from it.
#include "cli/Commands.h"

#include "base/ProgramInfo.h"
#include "model/ControlVocabulary.h"

namespace Cli
{
namespace
{
juce::StringArray modeSlugs()
{
    juce::StringArray slugs;
    for (int mode = 0; mode < CtMode::numModes; ++mode)
        slugs.add(CtMode::slugForType(mode));
    return slugs;
}

ProgramSpec makeProgram()
{
    ProgramSpec program;
    program.name = "plim";
    program.version = AppInfo::versionNumber;
    program.summary = juce::String("plim - the command-line tool of ") + AppInfo::name +
                      ": MIDI ports, mapping files, sending mappings to a Quilla 3 mini or "
                      "Quilla 4 mini, and firmware upgrades for the maker's products.";
    program.details =
        "Exit codes: 0 success, 1 a failure the tool reports, 2 a mistake on the command line.\n"
        "\n"
        "Environment:\n"
        "  PLIM_MIDI=virtual        use emulated devices instead of the system's MIDI ports\n"
        "  PLIM_VIRTUAL_DEVICES     their port names, comma-separated (default \"Quilla 3 mini\")\n"
        "  PLIM_VIRTUAL_SCRIPT      a file of timed plug, unplug and in events for them\n"
        "  PLIM_MIDI_LOG=FILE       append every MIDI message sent or received to FILE\n"
        "  PLIM_FIRMWARE_SERVER     base URL of the firmware server\n"
        "\n"
        "Names and paths: read as UTF-8, a byte that is not UTF-8 as U+FFFD. JSON output is\n"
        "plain ASCII and valid JSON whatever a name holds: control characters are written\n"
        "\\u00XX, other characters beyond ASCII \\uXXXX. Text output and the traffic log show\n"
        "a control character in a name or path the same way (\\u0007 for BEL), never raw.\n";

    program.commands.push_back({
        "ports",
        "list the MIDI input and output ports and the product each one names",
        {},
        {{"--format", "FORMAT", "text (default) or json", {"text", "json"}}},
        {},
        "Each port is shown with the product recognised from its name, or \"Unknown\".\n"
        "Output ports that mark a controller are flagged: those are the ports 'plim send'\n"
        "chooses from when no --port is given. With --format json: one document,\n"
        "{\"ports\": [...]}, each port with name, direction (input or output), product and\n"
        "productId (null when unknown), controller and upgradeMode.",
        runPorts,
    });

    program.commands.push_back({
        "show",
        "print a mapping file as a table and the parameter block it produces",
        {{"FILE.plim", "the mapping file"}},
        {{"--format", "FORMAT", "text (default) or json", {"text", "json"}}},
        {},
        "The table lists the seven controls as the file holds them: message type, channel,\n"
        "value with its name (controller, pitch-bend or Pro Tools name) and the extra\n"
        "settings of the arpeggio button and the keys. The last line, 'block:', is the\n"
        "36-byte parameter block in upper-case hex that the controller receives when the\n"
        "file is loaded into a freshly started editor and sent.",
        runShow,
    });

    program.commands.push_back({
        "send",
        "send a mapping file, or the default mapping, to the controller",
        {{"FILE.plim", "the mapping file to load and send", false}},
        {{"--defaults", {}, "send the default parameter block instead of a file"},
         {"--port", "NAME",
          "the MIDI output port (default: the first port that marks a controller)"},
         {"--model", "3|4", "the model to address when the port does not name it", {"3", "4"}}},
        {{"FILE.plim", "--defaults"}},
        "The file is loaded as the editor's \"Load File\" does and sent as \"Send Data\"\n"
        "does. The start message names the port's product when the port is a Quilla 3 mini\n"
        "or Quilla 4 mini, else the model of --model, else the Quilla 3 mini (108).",
        runSend,
    });

    program.commands.push_back({
        "upgrade",
        "upgrade the firmware of a product of the maker's line, or rescue one left in upgrade mode",
        {},
        {{"--port", "NAME",
          "the product's MIDI port, needed without --rescue (with it: the upgrade-mode port, "
          "by default the only one)",
          {}, true, {}, "--rescue"},
         {"--file", "IMAGE.bin", "the firmware image to install"},
         {"--sha256", "HEX",
          "with --file: the image's published SHA-256 checksum (64 hex digits); an image "
          "that differs is refused",
          {},
          false,
          "--file"},
         {"--server", {}, "download the image from the firmware server"},
         {"--firmware-version",
          "VERSION",
          "with --server: the version to install (default: the first the server lists)",
          {},
          false,
          "--server"},
         {"--yes", {}, "do not ask for confirmation"},
         {"--rescue", {}, "finish the upgrade of a product left in firmware upgrade mode", {},
          false, "--product"},
         {"--product", "NAME|ID",
          "with --rescue: the product, by its name (e.g. \"Quilla 4 mini\", any letter case) or "
          "its identifier (e.g. 109)",
          {}, false, "--rescue"}},
        {{"--file", "--server"}},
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
        runUpgrade,
    });

    program.commands.push_back({
        "monitor",
        "print every message the controller sends, with its meaning",
        {},
        {{"--port", "NAME",
          "the MIDI input port (default: the first port that marks a controller)"},
         {"--count", "N", "end after N messages"},
         {"--seconds", "S", "end after S seconds"},
         {"--format", "FORMAT", "text (default) or json", {"text", "json"}},
         {"--mapping", "FILE.plim", "name the control of this mapping that sends each message"}},
        {},
        "Each message is one line: seconds since the monitor started, the port, the raw\n"
        "bytes in hex, the channel and the meaning in the editor's words (e.g. \"CC 1\n"
        "Modulation(GM) = 64\", \"Pitch bend +1234\", \"Note on C4 velocity 100\"), and with\n"
        "--mapping the control that sends it (same message type and channel, the same\n"
        "controller number for a control change; notes come from the keys). With --format\n"
        "json each message is a JSON object on a line of its own, with the field names of\n"
        "'plim show --format json': time, port, bytes, type, channel, value, valueName,\n"
        "data, text, and id and control when a mapping names it. The monitor ends after\n"
        "--count messages, after --seconds, or on Ctrl-C, with exit code 0.",
        runMonitor,
    });

    program.commands.push_back({
        "new",
        "write a mapping file with the defaults of a control mode",
        {{"FILE.plim", "the file to write"}},
        {{"--mode", "SLUG", "the control mode (default: User Defined)", modeSlugs()},
         {"--force", {}, "replace the file if it exists"}},
        {},
        "Mode names may be written in any letter case, with '-' for a blank\n"
        "(e.g. --mode pro-tools). The file is written as the editor's Save File writes it:\n"
        "in one step, through a symbolic link to its target, with the permissions of the\n"
        "file it replaces. A folder, named pipe or device is never replaced, and a failure\n"
        "says why (\"Failed to write mapping file: FILE: permission denied\").",
        runNew,
    });
    return program;
}
} // namespace

const ProgramSpec& plimProgram()
{
    static const ProgramSpec program = makeProgram();
    return program;
}

} // namespace Cli
