// Runs the real `plim` binary as a child process for one test: with the
// virtual MIDI backend and emulated devices, a settings folder of its own, an
// optional traffic log, text for its stdin and, when asked, a terminal (a
// pseudo-terminal) as its stdout. Collects stdout, stderr and the exit code,
// and reads back the traffic log the run wrote.
#pragma once

#include "firmware/UpgradeSession.h"
#include "support/StandInLogind.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PlimTests
{
struct Run
{
    /** The exit status, or 128 and the signal's number when a signal ended the run. */
    int exitCode = -1;
    /** The signal that ended the run; 0 when it exited by itself. */
    int killedBy = 0;
    juce::String out;
    juce::String err;
    /** The bytes as written, for what only they show (valid UTF-8 or not). */
    std::string rawOut;
    std::string rawErr;
};

struct Call
{
    juce::StringArray args;
    /** Instead of args: a script for `sh -e`, with plim on its PATH. */
    juce::String shellScript;
    /** PLIM_VIRTUAL_DEVICES; unset leaves the program's own default. */
    std::optional<juce::String> devices = juce::String("Quilla 3 mini");
    /** Further environment, e.g. PLIM_VIRTUAL_FAULTS. */
    std::map<juce::String, juce::String> env;
    juce::String input;
    /** Keeps stdin open (after the input) until the run ends, as a terminal would. */
    bool holdInput = false;
    bool terminal = false;

    /** A signal sent to the run once `after` has appeared in its output (stdout and stderr
        as they arrive), searched from where the previous signal's text was found. With
        closeOutput the test first stops reading stdout and closes its end, as a closed
        terminal or `| head` does; number 0 sends no signal. `input` is written to its stdin
        then (an answer typed late: holdInput keeps stdin open for it). All of it happens
        `delayMs` after `after` has appeared. */
    struct Signal
    {
        juce::String after;
        int number;
        bool closeOutput = false;
        juce::String input;
        int delayMs = 0;
        /** Called there first, on the test's thread, while the run goes on. */
        std::function<void()> action = {};
    };
    std::vector<Signal> signals;
};

/** One message of a traffic log. */
struct LoggedMessage
{
    juce::String direction; // "out" or "in"
    juce::String port;
    std::vector<std::uint8_t> bytes;
};

/** A working folder for one test, with the settings folder and the traffic log in it. Its
    runs reach a logind of their own (StandInLogind) on the system bus, as on a desktop. */
class Workspace
{
public:
    Workspace();
    ~Workspace();

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }
    juce::File getFolder() const { return folder; }
    juce::File settingsFolder() const { return folder.getChildFile("settings"); }

    /** Runs plim in this folder with PLIM_MIDI=virtual and the log in this folder, and with
        DBUS_SYSTEM_BUS_ADDRESS at logind()'s bus unless the call sets it. */
    Run run(const Call& call) const;
    Run run(const juce::StringArray& args, const juce::String& devices = "Quilla 3 mini") const;

    /** Runs the call's command in this process instead, as run() runs plim: the same
        environment and working folder, stdout and stderr caught. The upgrade's settings are
        the test's: with a clock of its own its pauses take no time. Only the call's args,
        devices and env are used. */
    Run runHere(const Call& call, const korvo::UpgradeSettings& upgradeSettings) const;

    /** Every message of the traffic log so far. */
    std::vector<LoggedMessage> log() const;
    /** The messages sent to one port. */
    std::vector<std::vector<std::uint8_t>> sentTo(const juce::String& port) const;
    void clearLog() const;

    /** The stand-in logind of this folder's runs, started on first use. */
    StandInLogind& logind() const;

private:
    /** The environment of the call's runs, beside what they keep of the test's own. */
    std::map<juce::String, juce::String> environmentOf(const Call& call) const;

    juce::File folder;
    mutable std::unique_ptr<StandInLogind> systemBus;
};

/** "E0 00 7F" */
juce::String hex(const std::vector<std::uint8_t>& bytes);

/** The lines of an output, empty ones left out. */
juce::StringArray lines(const juce::String& text);

/** Why the text is not JSON as RFC 8259 has it (only its strings are checked strictly:
    no raw control character, no escape but \" \\ \/ \b \f \n \r \t \uXXXX;
    the rest JUCE's parser reads), or an empty string. */
std::string jsonProblem(const std::string& text);

/** Whether the bytes are UTF-8 through and through. */
bool isUtf8(const std::string& bytes);
} // namespace PlimTests
