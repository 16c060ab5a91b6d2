// plim monitor against emulated controllers fed by a device script: each message on a line
// of its own with the meaning and the mapping's control, the JSON form parsed field by
// field, the three ways it ends (count, seconds, Ctrl-C) and the refusals.
#include "PlimProcess.h"

#include <gtest/gtest.h>

using PlimTests::Workspace;

namespace
{
// A controller that sends the joystick up, the joystick left/right, a key, a controller no
// control of the default mapping sends, and the joystick up on another channel.
const char* const script = "100 in \"Quilla 4 mini\" B0 01 40\n"
                           "150 in \"Quilla 4 mini\" E0 52 49\n"
                           "200 in \"Quilla 4 mini\" 90 3C 64\n"
                           "250 in \"Quilla 4 mini\" B0 14 05\n"
                           "300 in \"Quilla 4 mini\" B1 01 40\n"
                           "600000 in \"Quilla 4 mini\" 90 3E 64\n";

// Writes the shared script into the workspace and returns a call for the caller to run or adjust
// first. Two ports are offered with the other synth first, so a test that passes no --port also
// proves that the controller is picked by more than its place in the list.
PlimTests::Call monitorCall(const Workspace& space, const juce::StringArray& args)
{
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in
    // void functions.
    EXPECT_TRUE(space.file("controller.script").replaceWithText(script));
    PlimTests::Call call;
    call.args = juce::StringArray{"monitor"};
    call.args.addArray(args);
    call.devices = "Other synth,Quilla 4 mini";
    call.env["PLIM_VIRTUAL_SCRIPT"] = "controller.script";
    return call;
}
} // namespace

TEST(CliMonitor, PrintsEachMessageWithItsMeaningAndTheControlThatSendsIt)
{
    Workspace space;
    // The mapping must exist before monitor reads it, and "new" creates it in the same workspace.
    ASSERT_EQ(space.run({"new", "default.plim"}).exitCode, 0);
    // Five of the six scripted messages are asked for, so the count has to end the run: the sixth
    // is due only at 600000 ms.
    const auto run = space.run(monitorCall(space, {"--count", "5", "--mapping", "default.plim"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.isEmpty()) << run.err;

    const auto shown = PlimTests::lines(run.out);
    // One heading and five messages.
    ASSERT_EQ(shown.size(), 6) << run.out;
    EXPECT_EQ(shown[0], "Listening on \"Quilla 4 mini\" (Ctrl-C ends)...");
    // The pitch bend data bytes come low seven bits first: 52 49 is 0x49 * 128 + 0x52 = 73 * 128 +
    // 82 = 9426, and less the centre 8192 that gives +1234. The last two rows have no arrow
    // because no control of the mapping matches them; B1 differs from the first row only in its
    // channel.
    const std::vector<juce::String> expected{
        "\"Quilla 4 mini\"  B0 01 40  channel 1  CC 1 Modulation(GM) = 64  <- joystick up",
        "\"Quilla 4 mini\"  E0 52 49  channel 1  Pitch bend +1234  <- joystick left/right",
        "\"Quilla 4 mini\"  90 3C 64  channel 1  Note on C4 velocity 100  <- keys",
        "\"Quilla 4 mini\"  B0 14 05  channel 1  CC 20 Gp Control #5 = 5",
        "\"Quilla 4 mini\"  B1 01 40  channel 2  CC 1 Modulation(GM) = 64",
    };
    double previous = 0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& line = shown[static_cast<int>(i) + 1];
        // The time varies from run to run, so it is cut off and checked only for its form and
        // order. The two spaces after it mark where the exact comparison starts.
        const auto time = line.trimStart().upToFirstOccurrenceOf(" ", false, false);
        // Equal times are accepted, as two messages may fall on the same printed time.
        EXPECT_TRUE(time.containsOnly("0123456789.") && time.getDoubleValue() >= previous) << line;
        previous = time.getDoubleValue();
        EXPECT_EQ(line.trimStart().fromFirstOccurrenceOf("  ", false, false), expected[i]);
    }
}

TEST(CliMonitor, JsonLinesUseTheFieldNamesOfShow)
{
    Workspace space;
    ASSERT_EQ(space.run({"new", "default.plim"}).exitCode, 0);
    // The limit of 1.5 seconds leaves ample room after the fifth message at 300 ms, yet ends long
    // before the sixth.
    const auto run = space.run(monitorCall(
        space, {"--port", "Quilla 4 mini", "--seconds", "1.5", "--format", "json", "--mapping",
                "default.plim"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto shown = PlimTests::lines(run.out);
    // Five lines, not six: the JSON form prints no heading to standard output, so each line can be
    // parsed by itself.
    ASSERT_EQ(shown.size(), 5) << "the message due after ten minutes is not waited for\n"
                               << run.out;

    // One row per message. The fields held as juce::var may be empty, which matches a JSON null as
    // well as a field that is absent.
    struct Expected
    {
        const char* bytes;
        const char* type;
        int channel;
        int value;
        juce::var valueName;
        juce::var data;
        const char* text;
        juce::var id;
        juce::var control;
    };
    // What "value" holds depends on the type: the controller number for cc (0x14 is 20), the note
    // number for note (0x3C is 60) and the signed bend for pitch. "data" carries the second data
    // byte, so pitch leaves it empty, having used both bytes for its value.
    const std::vector<Expected> expected{
        {"B0 01 40", "cc", 1, 1, "Modulation(GM)", 64, "CC 1 Modulation(GM) = 64", 3, "joystick up"},
        {"E0 52 49", "pitch", 1, 1234, {}, {}, "Pitch bend +1234", 1, "joystick left/right"},
        {"90 3C 64", "note", 1, 60, "C4", 100, "Note on C4 velocity 100", 7, "keys"},
        {"B0 14 05", "cc", 1, 20, "Gp Control #5", 5, "CC 20 Gp Control #5 = 5", {}, {}},
        {"B1 01 40", "cc", 2, 1, "Modulation(GM)", 64, "CC 1 Modulation(GM) = 64", {}, {}},
    };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE(e.text);
        juce::var message;
        ASSERT_TRUE(juce::JSON::parse(shown[static_cast<int>(i)], message).wasOk())
            << shown[static_cast<int>(i)];
        // A time that happens to be a whole number may be parsed as an integer, so both kinds are
        // accepted.
        EXPECT_TRUE(message["time"].isDouble() || message["time"].isInt());
        EXPECT_EQ(message["port"].toString(), "Quilla 4 mini");
        EXPECT_EQ(message["bytes"].toString(), e.bytes);
        EXPECT_EQ(message["type"].toString(), e.type);
        EXPECT_EQ(static_cast<int>(message["channel"]), e.channel);
        EXPECT_EQ(static_cast<int>(message["value"]), e.value);
        EXPECT_EQ(message["valueName"], e.valueName);
        EXPECT_EQ(message["data"], e.data);
        EXPECT_EQ(message["text"].toString(), e.text);
        EXPECT_EQ(message["id"], e.id);
        EXPECT_EQ(message["control"], e.control);
    }
}

TEST(CliMonitor, NamesTheControlTheBlockSaysSendsItAsTheEditorDoes)
{
    // A Cubase map whose joystick down says pitch bend: outside User Defined a message type
    // never reaches the block, so the controller sends pitch bend from left/right alone.
    // The editor's select by touch answers the same.
    Workspace space;
    ASSERT_EQ(space.run({"new", "--mode", "Cubase", "cubase.plim"}).exitCode, 0);
    auto text = space.file("cubase.plim").loadFileAsString();
    const auto down = text.indexOf("id=\"2\"");
    ASSERT_GE(down, 0) << text;
    // The search starts at the id, so it finds the first cc type after it. This relies on the id
    // being written before the type within the same element.
    const auto type = text.indexOf(down, "type=\"cc\"");
    ASSERT_GE(type, 0) << text;
    // 9 is the length of type="cc", quotes included.
    text = text.replaceSection(type, 9, "type=\"pitch\"");
    ASSERT_TRUE(space.file("cubase.plim").replaceWithText(text));

    // 00 20 is 0x20 * 128 = 4096, and less 8192 that gives the -4096 expected below.
    ASSERT_TRUE(space.file("controller.script")
                    .replaceWithText("100 in \"Quilla 4 mini\" E0 00 20\n"));
    PlimTests::Call call;
    call.args = {"monitor", "--count", "1", "--mapping", "cubase.plim"};
    call.devices = "Quilla 4 mini";
    call.env["PLIM_VIRTUAL_SCRIPT"] = "controller.script";
    const auto run = space.run(call);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto shown = PlimTests::lines(run.out);
    ASSERT_EQ(shown.size(), 2) << run.out;
    EXPECT_TRUE(shown[1].endsWith("Pitch bend -4096  <- joystick left/right")) << shown[1];
}

TEST(CliMonitor, PortNamesFromOutsideCannotBreakTheOutput)
{
    // BEL, an escape sequence that would clear the terminal, and a byte that is not UTF-8:
    // one name in the environment, the script and on the command line, the same bytes in each
    Workspace space;
    const char nameBytes[] = "Quilla 4 mini \a\x1b[2J\xff";
    // Built as raw bytes, since passing the name through a juce::String would not keep the invalid
    // byte FF.
    juce::MemoryBlock script;
    script.append("100 in \"", 8);
    // The array's size counts the closing zero, which must not get into the script.
    script.append(nameBytes, sizeof(nameBytes) - 1);
    script.append("\" B0 01 40\n", 11);
    ASSERT_TRUE(
        space.file("controller.script").replaceWithData(script.getData(), script.getSize()));
    PlimTests::Call call;
    call.env["PLIM_VIRTUAL_SCRIPT"] = "controller.script";
    // The octal escapes 007, 033 and 377 are the bytes 07, 1B and FF of nameBytes. The shell makes
    // them itself, so they reach the environment and the argument unchanged. Both runs replay the
    // same script.
    call.shellScript = "name=\"$(printf 'Quilla 4 mini \\007\\033[2J\\377')\"\n"
                       "export PLIM_VIRTUAL_DEVICES=\"$name\"\n"
                       "plim monitor --port \"$name\" --count 1 --format json\n"
                       "plim monitor --port \"$name\" --count 1\n";
    const auto run = space.run(call);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(PlimTests::isUtf8(run.rawOut)) << run.rawOut;

    const auto shown = PlimTests::lines(run.out);
    // One JSON line from the first run, then the heading and one message from the second.
    ASSERT_EQ(shown.size(), 3) << run.out;
    EXPECT_EQ(PlimTests::jsonProblem(shown[0].toStdString()), "") << shown[0];
    juce::var message;
    ASSERT_TRUE(juce::JSON::parse(shown[0], message).wasOk());
    // Parsing turns the escapes back into the control characters, but the invalid byte is lost for
    // good: it comes back as the replacement character U+FFFD.
    EXPECT_EQ(message["port"].toString(),
              juce::String("Quilla 4 mini \a\x1b[2J") + juce::String::charToString(0xFFFD));

    // The doubled backslashes make the escapes visible text, not control characters; EF BF BD is
    // U+FFFD in UTF-8.
    const auto printed = juce::String::fromUTF8("\"Quilla 4 mini \\u0007\\u001b[2J\xEF\xBF\xBD\"");
    EXPECT_EQ(shown[1], "Listening on " + printed + " (Ctrl-C ends)...");
    EXPECT_TRUE(shown[2].contains("  " + printed + "  B0 01 40  ")) << shown[2];

    // the traffic log keeps one message to a line, with the name shown the same way
    const auto logged = space.log();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ("\"" + logged.front().port + "\"", printed);
}

TEST(CliMonitor, CtrlCEndsItWithSuccess)
{
    Workspace space;
    auto call = monitorCall(space, {});
    // Only the script file, devices and environment of the call are wanted here; the shell script
    // starts the program itself.
    call.args.clear();
    // The signal is sent only once the fifth message is in the file, so the loop also needs each
    // line to be flushed as it is printed. A shell without job control starts background commands
    // with SIGINT ignored, so the program must install its own handler to end at all. "wait"
    // passes on its exit code, which would be 130 had the signal killed it.
    call.shellScript = "plim monitor > monitor.out &\n"
                       "pid=$!\n"
                       "while ! grep -q 'Quilla 4 mini.*B1 01 40' monitor.out; do sleep 0.05; done\n"
                       "kill -INT $pid\n"
                       "wait $pid\n"
                       "echo \"exit $?\"\n";
    const auto run = space.run(call);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "exit 0\n");
    const auto shown = PlimTests::lines(space.file("monitor.out").loadFileAsString());
    EXPECT_EQ(shown.size(), 6) << shown.joinIntoString("\n");
}

TEST(CliMonitor, RefusesWithoutAPortOrWithALimitBelowOne)
{
    struct Case
    {
        const char* devices;
        juce::StringArray args;
        int exitCode;
        // Compared with the start of the error output. Left empty, it asks only for the command's
        // prefix and the name of the missing file.
        juce::String error;
    };
    // Exit code 1 is for a port or file that cannot be used, 2 for an option value that is
    // malformed or out of range.
    const std::vector<Case> cases{
        {"Other synth", {}, 1,
         "plim monitor: No controller input port found: connect the controller or name a port "
         "with --port\n"},
        {"", {}, 1,
         "plim monitor: No controller input port found: connect the controller or name a port "
         "with --port\n"},
        {"Quilla 4 mini", {"--port", "Quilla 3 mini"}, 1,
         "plim monitor: Quilla 3 mini: device does not exist\n"},
        {"Quilla 4 mini|busy=in", {}, 1,
         "plim monitor: Quilla 4 mini: could not open device. Another program, such as a music "
         "program, may be using it: close it and try again.\n"},
        {"Quilla 4 mini", {"--count", "0"}, 2,
         "plim monitor: --count must be a whole number above 0 (not '0')\n"},
        {"Quilla 4 mini", {"--count", "2.5"}, 2,
         "plim monitor: --count must be a whole number above 0 (not '2.5')\n"},
        {"Quilla 4 mini", {"--seconds", "soon"}, 2,
         "plim monitor: --seconds must be a number of seconds above 0 (not 'soon')\n"},
        {"Quilla 4 mini", {"--mapping", "missing.plim"}, 1, {}},
    };
    for (const auto& c : cases)
    {
        // A new workspace for each case, so no file from one can affect the next.
        Workspace space;
        juce::StringArray args{"monitor"};
        args.addArray(c.args);
        const auto run = space.run(args, c.devices);
        EXPECT_EQ(run.exitCode, c.exitCode) << args.joinIntoString(" ");
        if (c.error.isNotEmpty())
            EXPECT_TRUE(run.err.startsWith(c.error)) << run.err;
        else
            EXPECT_TRUE(run.err.startsWith("plim monitor: ") && run.err.contains("missing.plim"))
                << run.err;
        // Nothing on standard output means that each refusal, even that of a missing mapping,
        // comes before the "Listening on" heading.
        EXPECT_TRUE(run.out.isEmpty()) << run.out;
    }
}
