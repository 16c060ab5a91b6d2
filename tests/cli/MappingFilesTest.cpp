// plim ports, new and show: what the tool lists and prints, checked against the
// editor's own path (the device state loading the same file in this process).
#include "PlimProcess.h"

#include "cli/JsonText.h"
#include "device/MappingFile.h"
#include "midi/MidiPorts.h"
#include "model/ControlMap.h"
#include "support/FreshDeviceState.h"
#include "ui/EditorFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using PlimTests::Call;
using PlimTests::Workspace;

namespace
{
/** The block the editor holds after loading the file into a freshly started device state. */
ParameterBlock::Block editorBlockAfterLoading(const juce::File& file)
{
    FreshDeviceState state;
    // A failed load is reported here but does not stop the helper: the block is still returned,
    // and the caller's comparison goes on with it.
    EXPECT_TRUE(state->openFile(file).wasOk()) << file.getFullPathName();
    return state->getMapping().getBlock();
}

juce::String blockLine(const ParameterBlock::Block& block)
{
    return "block: " + PlimTests::hex({block.begin(), block.end()});
}

/** The line of a table or listing that starts with `start`. */
juce::String lineStarting(const juce::String& text, const juce::String& start)
{
    // The first match wins, and an empty string means that no line starts so; callers test for
    // that with isNotEmpty.
    juce::StringArray lines;
    lines.addLines(text);
    for (const auto& line : lines)
        if (line.startsWith(start))
            return line;
    return {};
}

juce::String mappingText(const juce::String& mode, const juce::String& controls)
{
    // Mode and controls go into the XML as they are, without escaping, so callers must pass text
    // that is already valid there.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map mode=\"" + mode +
           "\" name=\"x\"><controls>" + controls + "</controls></map>\n";
}

/** Seven controls with the given attributes for some of them. */
juce::String controls(std::map<int, juce::String> attributes)
{
    // The ids run from 1 to 7, and 7 is the one of kind "piano". Given attributes replace the
    // default ones as a whole, they are not merged: a case that sets an octave must also write
    // chan and value if it wants them in the file.
    juce::String text;
    for (int cid = 1; cid <= 7; ++cid)
    {
        const auto kind = cid == 7 ? "piano" : "button";
        auto extra =
            attributes.count(cid) ? attributes[cid] : juce::String("chan=\"1\" value=\"0\"");
        text << "<control id=\"" << cid << "\" kind=\"" << kind << "\" " << extra << "/>";
    }
    return text;
}
} // namespace

TEST(CliPorts, ListsEveryPortWithItsProduct)
{
    Workspace space;
    // The second argument names the virtual ports, separated by commas; each name appears both as
    // an input and as an output.
    const auto run = space.run({"ports"}, "Quilla 3 mini,Other synth,QUILLA 4 ZIVO port 2,"
                                          "Korvo firmware upgrade,Tarn Pro X,Quilla 4 mini");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The same names stand in both lists, so the output is cut in two before a port's line is
    // looked up.
    const auto inputs = run.out.fromFirstOccurrenceOf("Inputs:\n", false, false)
                            .upToFirstOccurrenceOf("Outputs:", false, false);
    const auto outputs = run.out.fromFirstOccurrenceOf("Outputs:\n", false, false);
    ASSERT_TRUE(inputs.isNotEmpty() && outputs.isNotEmpty()) << run.out;

    struct Case
    {
        const char* port;
        const char* product;
        const char* outputFlag; // what the output line ends with
    };
    // Product and flag are independent. "QUILLA 4 ZIVO port 2" is a controller although its
    // product is Unknown, "Tarn Pro X" has a product but no flag, so its line ends with the
    // product, and a port in firmware upgrade mode is not marked as a controller.
    const std::vector<Case> cases{
        {"Quilla 3 mini", "Quilla 3 mini (108)", "[controller]"},
        {"Other synth", "Unknown", "Unknown"},
        {"QUILLA 4 ZIVO port 2", "Unknown", "[controller]"},
        {"Korvo firmware upgrade", "Unknown", "[firmware upgrade mode]"},
        {"Tarn Pro X", "TarnPro X (94)", "TarnPro X (94)"},
        {"Quilla 4 mini", "Quilla 4 mini (109)", "[controller]"},
    };
    for (const auto& c : cases)
    {
        // The closing quote is part of the search text, so a name does not match a longer one that
        // starts with it.
        const auto start = "  \"" + juce::String(c.port) + "\"";
        const auto in = lineStarting(inputs, start);
        const auto out = lineStarting(outputs, start);
        EXPECT_TRUE(in.contains(c.product)) << c.port << ": " << in;
        EXPECT_TRUE(out.contains(c.product)) << c.port << ": " << out;
        EXPECT_TRUE(out.endsWith(c.outputFlag)) << c.port << ": " << out;
    }
    EXPECT_EQ(lineStarting(inputs, "  \"Quilla 3 mini\"").contains("[controller]"), false)
        << "only outputs receive mappings";
}

TEST(CliPorts, JsonHoldsTheTablesFactsPerPort)
{
    Workspace space;
    // One name holds quotes, which must come out escaped for the parse below to succeed.
    const auto run = space.run({"ports", "--format", "json"},
                               "Quilla 3 mini,Other \"synth\",Korvo firmware upgrade,Tarn Pro X");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    juce::var document;
    ASSERT_TRUE(juce::JSON::parse(run.out, document).wasOk()) << run.out;
    const auto* ports = document["ports"].getArray();
    ASSERT_NE(ports, nullptr) << run.out;

    // An empty var in product or productId stands for JSON's null, the answer for a port whose
    // product is not known.
    struct Expected
    {
        const char* name;
        const char* direction;
        juce::var product;
        juce::var productId;
        bool controller;
        bool upgradeMode;
    };
    // The order is part of the check: first the inputs, then the outputs, each in the order in
    // which the ports were named. Four names make eight entries. controller is true for an output
    // alone, while upgradeMode is the same in both directions.
    const std::vector<Expected> expected{
        {"Quilla 3 mini", "input", "Quilla 3 mini", 108, false, false},
        {"Other \"synth\"", "input", {}, {}, false, false},
        {"Korvo firmware upgrade", "input", {}, {}, false, true},
        {"Tarn Pro X", "input", "TarnPro X", 94, false, false},
        {"Quilla 3 mini", "output", "Quilla 3 mini", 108, true, false},
        {"Other \"synth\"", "output", {}, {}, false, false},
        {"Korvo firmware upgrade", "output", {}, {}, false, true},
        {"Tarn Pro X", "output", "TarnPro X", 94, false, false},
    };
    ASSERT_EQ(ports->size(), static_cast<int>(expected.size())) << run.out;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& port = (*ports)[static_cast<int>(i)];
        const auto& e = expected[i];
        SCOPED_TRACE(juce::String(e.direction) + " " + e.name);
        EXPECT_EQ(port["name"].toString(), e.name);
        EXPECT_EQ(port["direction"].toString(), e.direction);
        // A missing property reads as an empty var, which would equal the expected null below; so
        // its presence is checked first.
        EXPECT_TRUE(port.hasProperty("product") && port.hasProperty("productId"));
        EXPECT_EQ(port["product"], e.product);
        EXPECT_EQ(port["productId"], e.productId);
        // The cast in the next check would also turn a number or a text into a bool, so the type
        // is checked on its own.
        EXPECT_TRUE(port["controller"].isBool());
        EXPECT_EQ(static_cast<bool>(port["controller"]), e.controller);
        EXPECT_EQ(static_cast<bool>(port["upgradeMode"]), e.upgradeMode);
    }
}

TEST(CliPorts, NamesFromOutsideCannotBreakTheOutput)
{
    // BEL (JUCE's JSON writes it "\a"), an escape sequence that would clear the terminal,
    // a byte that is not UTF-8, a tab and a carriage return
    Workspace space;
    Call call;
    // The shell's printf makes the raw bytes from octal escapes, \377 being the one that is not
    // UTF-8. Both formats run in one script with a "--" line between them, so they see the same
    // ports.
    call.shellScript = "export PLIM_VIRTUAL_DEVICES=\"$(printf 'Bell\\007pad,Esc\\033[2J,"
                       "Bad\\377name,Tab\\tand\\rreturn')\"\n"
                       "plim ports --format json; echo '--'; plim ports";
    const auto run = space.run(call);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The JSON is cut from the raw bytes, so the checks for UTF-8 and valid JSON see what plim
    // wrote and not a decoded copy.
    const auto json = run.rawOut.substr(0, run.rawOut.find("--\n"));
    const auto text = run.out.fromFirstOccurrenceOf("--\n", false, false);
    EXPECT_TRUE(PlimTests::isUtf8(run.rawOut)) << run.rawOut;
    EXPECT_EQ(PlimTests::jsonProblem(json), "") << json;

    struct Case
    {
        const char32_t* name; // as JSON carries it
        const char* shown;    // as the table shows it
    };
    const Case cases[] = {
        {U"Bell\apad", "\"Bell\\u0007pad\""},
        {U"Esc\x1B[2J", "\"Esc\\u001b[2J\""},
        {U"Bad\uFFFDname", "\"Bad\xEF\xBF\xBDname\""},
        {U"Tab\tand\rreturn", "\"Tab\\u0009and\\u000dreturn\""},
    };
    juce::var document;
    ASSERT_TRUE(
        juce::JSON::parse(juce::String::fromUTF8(json.data(), (int)json.size()), document).wasOk());
    const auto* ports = document["ports"].getArray();
    ASSERT_NE(ports, nullptr);
    // Four names, each as an input and as an output: entry i and entry i + 4 carry the same name.
    ASSERT_EQ(ports->size(), 8);
    for (int i = 0; i < 4; ++i)
    {
        // juce_wchar is a 32-bit type here, as char32_t is, so the literal can be read in place as
        // UTF-32.
        const juce::String name{
            juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(cases[i].name))};
        EXPECT_EQ((*ports)[i]["name"].toString(), name) << cases[i].shown;
        EXPECT_EQ((*ports)[i + 4]["name"].toString(), name) << cases[i].shown;
        EXPECT_TRUE(lineStarting(text, "  " + juce::String::fromUTF8(cases[i].shown)).isNotEmpty())
            << cases[i].shown << "\n"
            << text;
    }
    // nothing raw below a blank but the line breaks (JUCE's JSON layout ends lines "\r\n")
    for (size_t i = 0; i < run.rawOut.size(); ++i)
    {
        const auto c = run.rawOut[i];
        // Without the cast the bytes of a multi-byte character could be negative and count as
        // below 0x20. A carriage return passes directly before a line feed and nowhere else, so
        // one from a port's name would be caught.
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n' ||
                    (c == '\r' && run.rawOut[i + 1] == '\n'))
            << "a raw control character " << static_cast<int>(c) << " at " << i;
    }
}

TEST(CliPorts, JsonOfOrdinaryNamesIsLaidOutAsJuceLaysItOut)
{
    // the escaping rule changes only what JUCE wrote wrongly: scripts reading the output of
    // ordinary names see the same bytes as before
    auto* inner = new juce::DynamicObject();
    // The document has one value of each kind the writer must lay out: text with an accent, quotes
    // and a backslash, an empty array, a whole number, a fraction, null, a bool, a nested array
    // and an empty object. The vars take over the two objects made with new.
    inner->setProperty("name", juce::String::fromUTF8("Caf\xc3\xa9 \"Quilla\" C:\\x"));
    inner->setProperty("empty", juce::Array<juce::var>());
    inner->setProperty("id", 108);
    inner->setProperty("time", 1.25);
    inner->setProperty("null", juce::var());
    inner->setProperty("yes", true);
    auto* root = new juce::DynamicObject();
    root->setProperty("ports", juce::Array<juce::var>{juce::var(inner), 1, "two"});
    root->setProperty("none", new juce::DynamicObject());
    const juce::var document(root);
    // Both layouts are compared, the indented one and the one on a single line.
    for (const bool oneLine : {false, true})
        EXPECT_EQ(Cli::toJson(document, oneLine), juce::JSON::toString(document, oneLine));
}

TEST(CliPorts, NoPortsAtAll)
{
    Workspace space;
    // An empty list of ports is a normal result: both headings stay, each with "(none)", and the
    // exit code is 0.
    const auto run = space.run({"ports"}, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Inputs:\n  (none)\nOutputs:\n  (none)\n");
}

TEST(CliPorts, SystemWithoutMidiServiceSaysSoInOneLine)
{
    // The system's own ports: on a machine without the ALSA sequencer (or without the
    // right to open it) the tool names the cause instead of listing nothing, and the
    // library's error lines stay off the terminal.
    Workspace space;
    Call call;
    call.args = {"ports"};
    call.env["PLIM_MIDI"] = "system";
    const auto run = space.run(call);
    // The test asks the system the same question first and expects one of two outcomes. With
    // access to the sequencer the listed ports depend on the machine, so just success and a silent
    // stderr are checked.
    if (::access("/dev/snd/seq", R_OK | W_OK) == 0)
    {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.err.isEmpty()) << run.err;
        return;
    }
    EXPECT_EQ(run.exitCode, 1);
    // Comparing the whole of stderr shows that no line of the library slipped in beside plim's
    // own.
    EXPECT_EQ(run.err, "plim ports: " + juce::String(MidiPorts::serviceUnavailable) + "\n");
    EXPECT_TRUE(run.out.isEmpty()) << run.out;
}

TEST(CliShow, DefaultUserDefinedMapping)
{
    Workspace space;
    // plim makes the file itself, so this also shows that show can read what new writes.
    ASSERT_EQ(space.run({"new", "default.plim"}).exitCode, 0);
    const auto run = space.run({"show", "default.plim"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared, so a change of column widths or of the blank lines fails here
    // too. Table and block can be checked against each other: the sustain button's value 64 is 40
    // at byte 16, the joystick centre's 67 is 43 at byte 12. Octave 0 and transposition 0 are both
    // stored as 04, at bytes 29 and 30, because the stored value has 4 added.
    EXPECT_EQ(run.out,
              "file: default.plim\n"
              "mode: User Defined (MCP)\n"
              "\n"
              "id  control              type        channel  value  name                settings\n"
              "1   joystick left/right  Pitch Bend  1        0      --\n"
              "2   joystick down        CC          1        2      Breath\n"
              "3   joystick up          CC          1        1      Modulation(GM)\n"
              "4   joystick centre      CC          1        67     Soft Pedal(Gs)\n"
              "5   sustain button       CC          1        64     Hold Pedal #1*(GM)\n"
              "6   arpeggio button      -           1        2      Off\n"
              "7   keys                 -           1        -      -                   "
              "curve Curve 1, octave 0, transposition 0\n"
              "\n"
              "block: E0 00 00 00 00 B0 00 02 01 00 B0 00 43 00 B0 00 40 00 01 00 02 00 00 00 "
              "00 00 00 00 00 04 04 00 00 00 00 00\n");
    EXPECT_TRUE(space.log().empty()) << "show sends nothing";
}

TEST(CliShow, NamesValuesAndShowsTheBlockTheEditorWouldHold)
{
    struct Case
    {
        const char* name;
        juce::String text;
        std::vector<juce::String> rows; // starts of table lines, or any line
    };
    // The file holds stored values and the table shows their meaning: octave 5 is +1 and
    // transposition 2 is -2, as both are counted from 4, and curve 6 is Curve 7, as curves are
    // counted from 0. The same number can have another name in another mode: 18 shows as (nil) in
    // Pro Tools, and a value without a name, such as 60, shows as its number. A mode that is not
    // known falls back to Cubase instead of failing.
    const std::vector<Case> cases{
        {"user defined edits",
         mappingText("User Defined",
                     controls({{2, "type=\"pitch\" chan=\"2\" value=\"11\""},
                               {3, "type=\"cc\" chan=\"3\" value=\"7\""},
                               {4, "type=\"cc\" chan=\"16\" value=\"121\""},
                               {6, "chan=\"1\" value=\"1\" resolution=\"4\""},
                               {7, "chan=\"5\" value=\"0\" octave=\"5\" transposition=\"2\" "
                                   "curve=\"6\""}})),
         {"mode: User Defined (MCP)", "2   joystick down        Pitch Bend  2        11     --",
          "3   joystick up          CC          3        7      Volume*(GM)",
          "4   joystick centre      CC          16       121    Reset All Contorllers(GM)",
          "6   arpeggio button      -           1        1      On                         "
          "resolution 1/8",
          "7   keys                 -           5        -      -                          "
          "curve Curve 7, octave +1, transposition -2"}},
        {"pro tools names",
         mappingText("Pro Tools", controls({{4, "type=\"cc\" chan=\"1\" value=\"18\""},
                                            {5, "type=\"cc\" chan=\"1\" value=\"60\""}})),
         {"mode: Pro Tools (HUI)", "4   joystick centre      CC    1        18     (nil)",
          "5   sustain button       CC    1        60     60"}},
        {"mode without a map at start",
         mappingText("Reaper", controls({})),
         {"mode: Reaper (MCP)"}},
        {"unknown mode reads as Cubase",
         mappingText("Garageband", controls({})),
         {"mode: Cubase (MCP)"}},
    };

    Workspace space;
    for (const auto& c : cases)
    {
        // Each case overwrites the same file.
        const auto file = space.file("case.plim");
        ASSERT_TRUE(file.replaceWithText(c.text));
        const auto run = space.run({"show", "case.plim"});
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        // Rows are compared by their start, so a case can leave out the end of a line it does not
        // care about.
        for (const auto& row : c.rows)
            EXPECT_TRUE(lineStarting(run.out, row).isNotEmpty())
                << c.name << "\n  wanted: " << row << "\n"
                << run.out;
        // The expected block comes from the editor's own loading code, run in this process on the
        // same file. That shows that both agree, not that the bytes are right; the next test
        // compares with bytes written by hand.
        EXPECT_TRUE(run.out.endsWith("\n" + blockLine(editorBlockAfterLoading(file)) + "\n"))
            << c.name << "\n"
            << run.out;
    }
}

TEST(CliShow, BlockOfAnEditedFileByHand)
{
    // Channels are stored 0..15; joystick down and up share byte 6, and up's channel wins.
    Workspace space;
    // Traced into the block: control 1's channel 4 is 03 at byte 1 and its value 9 is at byte 2.
    // The values 11 and 7 of joystick down and up are 0B and 07 at bytes 7 and 8, and byte 6 is 02
    // from up's channel 3, not 01 from down's 2. The arpeggio's channel 10 is 09 at byte 19. The
    // keys' channel 5 is 04 at byte 28, followed by octave, transposition and curve as 05 02 06.
    ASSERT_TRUE(space.file("e.plim").replaceWithText(mappingText(
        "User Defined", controls({{1, "type=\"pitch\" chan=\"4\" value=\"9\""},
                                  {2, "type=\"cc\" chan=\"2\" value=\"11\""},
                                  {3, "type=\"cc\" chan=\"3\" value=\"7\""},
                                  {6, "chan=\"10\" value=\"1\""},
                                  {7, "chan=\"5\" value=\"0\" octave=\"5\" transposition=\"2\" "
                                      "curve=\"6\""}}))));
    const auto run = space.run({"show", "e.plim"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.endsWith("block: E0 03 09 00 00 B0 02 0B 07 00 B0 00 00 00 B0 00 00 00 "
                                 "01 09 01 00 00 00 00 00 00 00 04 05 02 06 00 00 00 00\n"))
        << run.out;
}

TEST(CliShow, JsonCarriesTheSameAsTheTable)
{
    Workspace space;
    ASSERT_TRUE(space.file("j.plim").replaceWithText(
        mappingText("User Defined", controls({{3, "type=\"cc\" chan=\"3\" value=\"7\""},
                                              {7, "chan=\"1\" value=\"0\" octave=\"8\" "
                                                  "transposition=\"0\" curve=\"2\""}}))));
    // The table is printed from the same file to compare its block line with the JSON's at the
    // end.
    const auto text = space.run({"show", "j.plim"});
    const auto run = space.run({"show", "j.plim", "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    juce::var json;
    ASSERT_TRUE(juce::JSON::parse(run.out, json).wasOk()) << run.out;
    EXPECT_EQ(json["mode"].toString(), "User Defined");
    EXPECT_EQ(json["modeName"].toString(), "User Defined (MCP)");
    const auto* controlsArray = json["controls"].getArray();
    ASSERT_NE(controlsArray, nullptr);
    ASSERT_EQ(controlsArray->size(), 7);
    // The controls stand in the order of their ids, so id 3 is entry 2 and the keys, id 7, are
    // entry 6.
    const auto up = (*controlsArray)[2];
    EXPECT_EQ(static_cast<int>(up["id"]), 3);
    EXPECT_EQ(up["control"].toString(), "joystick up");
    EXPECT_EQ(up["type"].toString(), "cc");
    EXPECT_EQ(static_cast<int>(up["channel"]), 3);
    EXPECT_EQ(static_cast<int>(up["value"]), 7);
    EXPECT_EQ(up["valueName"].toString(), "Volume*(GM)");
    const auto keys = (*controlsArray)[6];
    EXPECT_FALSE(keys.hasProperty("value")) << "the keys' value means nothing";
    // The stored 8 is shown as 8 - 4, with its sign, so the setting is a text and not a number.
    // The stored curve 2 is likewise shown as Curve 3.
    EXPECT_EQ(keys["settings"]["octave"].toString(), "+4");
    EXPECT_EQ(keys["settings"]["curve"].toString(), "Curve 3");
    EXPECT_EQ("block: " + json["block"].toString(), lineStarting(text.out, "block: "));
}

namespace
{
/** The attribute box the editor titles so (its label), wherever it lies in the editor. */
MapComboBox* boxTitled(juce::Component& parent, const juce::String& title)
{
    // The search goes depth first: a child is tested before its own children, and the first box
    // with the title is taken. The result is nullptr when there is none, which the caller must
    // check.
    for (auto* child : parent.getChildren())
    {
        if (auto* box = dynamic_cast<MapComboBox*>(child);
            box != nullptr && box->getTitle() == title)
            return box;
        if (auto* inner = boxTitled(*child, title))
            return inner;
    }
    return nullptr;
}

/** What plim's JSON report says about a control: "channel", or "settings.octave". */
juce::String reported(const juce::var& control, const juce::String& key)
{
    // For "settings.octave" the part after the dot, "octave", is looked up inside the settings
    // object. A property that is missing gives an empty text, so a case that expects "" accepts an
    // absent one.
    if (key.startsWith("settings."))
        return control["settings"][juce::Identifier(key.fromFirstOccurrenceOf(".", false, false))]
            .toString();
    return control[juce::Identifier(key)].toString();
}
} // namespace

// Each field a map keeps goes from a mapping file through the load into its byte of the
// block, back out in plim's report and into the editor's box for it: the same file read
// by plim and by the editor's "Load File".
TEST(CliShow, EveryFieldFromAFileToTheBlockTheReportAndTheEditorsBox)
{
    using F = ParameterBlock::Field;
    // One row follows a field through the stations. With octave="5" on control 7, byte 29 of the
    // block must hold 5, the report must say +1 under settings.octave, and the box titled Octave
    // must show +1. Where the stations disagree, the row says so: resolution="4" is reported as
    // 1/8, but byte 18 keeps its 1 and the box shows 1/24.
    struct Case
    {
        F field;
        int cid;
        const char* attributes; // of the control in the file
        int offset;             // of the field's byte in the block
        int byte;               // what the block holds there after the load
        const char* reportKey;
        const char* report;
        const char* boxTitle;
        const char* boxText; // the selected item; empty when the box is hidden
    };
    // clang-format off
    const Case cases[] = {
        // a map's message types stay out of the block, which the editor's box shows
        {F::status, 2, R"(type="pitch" chan="1" value="0")", 5, 0xB0, "type", "pitch", "Msg Type", "1) CC"},
        {F::status, 4, R"(type="pitch" chan="1" value="0")", 10, 0xB0, "type", "pitch", "Msg Type", "1) CC"},
        {F::channel, 1, R"(chan="5" value="0")", 1, 4, "channel", "5", "Channel", "5"},
        {F::channel, 6, R"(chan="10" value="0")", 19, 9, "channel", "10", "Channel", ""},
        {F::channel, 7, R"(chan="16" value="0")", 28, 15, "channel", "16", "Channel", "16"},
        {F::value, 4, R"(chan="1" value="121")", 12, 121, "value", "121", "MIDI Message", "121) Reset All Contorllers(GM)"},
        {F::value, 3, R"(chan="1" value="7")", 8, 7, "value", "7", "MIDI Message", "7) Volume*(GM)"},
        // the arpeggio's on/off rides on the button's value, when it is one
        {F::arpeggio, 6, R"(chan="1" value="1")", 20, 1, "valueName", "On", "Arpeggio", "On"},
        {F::arpeggio, 6, R"(chan="1" value="3")", 20, 2, "valueName", "", "Arpeggio", "Off"},
        // the resolution stays out of the block too
        {F::resolution, 6, R"(chan="1" value="0" resolution="4")", 18, 1, "settings.resolution", "1/8", "Resolution", "2) 1/24"},
        {F::octave, 7, R"(chan="1" value="0" octave="5")", 29, 5, "settings.octave", "+1", "Octave", "+1"},
        {F::transposition, 7, R"(chan="1" value="0" transposition="2")", 30, 2, "settings.transposition", "-2", "Transposition", "-2"},
        {F::curve, 7, R"(chan="1" value="0" curve="6")", 31, 6, "settings.curve", "Curve 7", "Velocity Curve", "Curve 7"},
    };
    // clang-format on

    // Every row whose field a map keeps has its case.
    for (const auto& row : ParameterBlock::fields)
    {
        // A row without a map property is not kept in a mapping file, so there is nothing to load
        // for it.
        if (row.mapProperty == nullptr)
            continue;
        // A field can have several rows, for different controls, so the case must match in its
        // field and also name a control that the row serves. A new row with a map property
        // therefore fails here until a case is added for it.
        const bool covered =
            std::any_of(std::begin(cases), std::end(cases),
                        [&](const Case& c)
                        { return c.field == row.field && ParameterBlock::serves(row, c.cid); });
        EXPECT_TRUE(covered) << "a field row of " << row.reportName << " has no case";
    }

    Workspace space;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.reportKey << " of cid " << c.cid);
        const auto file = space.file("field.plim");
        // The controls that the case does not name keep their default attributes, so the checked
        // byte can be traced to this one.
        ASSERT_TRUE(
            file.replaceWithText(mappingText("User Defined", controls({{c.cid, c.attributes}}))));

        // First half: plim reads the file in a process of its own, and its JSON gives both the
        // block's byte and the report.
        const auto run = space.run({"show", "field.plim", "--format", "json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        juce::var json;
        ASSERT_TRUE(juce::JSON::parse(run.out, json).wasOk()) << run.out;
        EXPECT_EQ(static_cast<int>(json["blockBytes"][c.offset]), c.byte);
        // Ids start at 1 and the array at 0, hence the - 1.
        EXPECT_EQ(reported(json["controls"][c.cid - 1], c.reportKey), juce::String(c.report))
            << run.out;

        // Second half: the editor in this process loads the same file through its Load button.
        // Midi, state and dialogs are declared before the editor that is given them, so they are
        // destroyed after it.
        ScopedVirtualMidi midi({"Quilla 3 mini"});
        FreshDeviceState state;
        ScriptedDialogs dialogs;
        ContentComponent editor(*state, midi.hub(), dialogs);
        // The answer must be in place before the click, because the click is what asks for a file.
        dialogs.answerFile(file);
        click(editor.getCommandBar().getLoadButton());
        EXPECT_EQ(state->getMapping().getBlock()[(size_t)c.offset], c.byte);
        for (auto* child : editor.getPanel().getChildren())
            if (auto* widget = dynamic_cast<MappableButton*>(child);
                widget != nullptr && widget->getCid() == c.cid)
            {
                // Clicking the control on the panel selects it, and the attribute boxes then show
                // its values. The search for the box comes after this.
                click(*widget);
                break;
            }
        auto* box = boxTitled(editor, c.boxTitle);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getText(), juce::String(c.boxText));
        // A box that does not apply to the control is expected to be hidden and to have no text,
        // as the Channel box for the arpeggio button.
        EXPECT_EQ(box->isVisible(), juce::String(c.boxText).isNotEmpty());
    }
}

TEST(CliShow, PathsFromOutsideCannotBreakTheOutput)
{
    Workspace space;
    // The first name holds BEL and the second an ESC sequence that would clear a terminal. Both
    // are valid UTF-8, unlike the name in the last part of the test.
    const juce::String bell = "bell\a.plim", esc = "esc\x1b[2J.plim";
    auto run = space.run({"new", esc});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Wrote esc\\u001b[2J.plim (User Defined (MCP)).\n");
    // The move finds the file under its raw name, which shows that the escaping concerns the
    // messages and not the name on disk. It also saves making a second file.
    ASSERT_TRUE(space.file(esc).moveFileTo(space.file(bell)));

    run = space.run({"show", bell, "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PlimTests::jsonProblem(run.rawOut), "") << run.out;
    EXPECT_TRUE(run.out.contains("\"file\": \"bell\\u0007.plim\"")) << run.out;

    run = space.run({"show", bell});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.startsWith("file: bell\\u0007.plim\n")) << run.out;

    // a name that is not UTF-8 cannot be opened by that name, and says so readably
    Call call;
    // The shell makes this name because the byte 377 (octal) is not UTF-8 and could not be passed
    // on in a juce::String as it is.
    call.shellScript = "plim show \"$(printf 'bad\\377\\033.plim')\"";
    run = space.run(call);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(PlimTests::isUtf8(run.rawErr)) << run.rawErr;
    // In the message the wrong byte has become U+FFFD and ESC its visible escape, so stderr stays
    // valid UTF-8 and the terminal is left alone.
    EXPECT_EQ(run.err, juce::String::fromUTF8("plim show: Could not load mapping data: "
                                              "bad\xEF\xBF\xBD\\u001b.plim\n"));
}

TEST(CliShow, FilesThatAreNotMappingsFailWithTheEditorsText)
{
    Workspace space;
    space.file("text.plim").replaceWithText("just some words");
    space.file("other.plim").replaceWithText("<?xml version=\"1.0\"?><settings a=\"1\"/>");
    space.file("folder.plim").createDirectory();
    // nothing writes to the pipe: opening it the plain way would never return
    ASSERT_EQ(::mkfifo(space.file("pipe.plim").getFullPathName().toRawUTF8(), 0600), 0);
    // The names stand for a missing file, a file that is not XML, XML that is not a mapping, a
    // folder and a pipe. The message is the same for the five of them.
    for (auto name : {"missing.plim", "text.plim", "other.plim", "folder.plim", "pipe.plim"})
    {
        // send is given no port here, and still the failed load is what it reports.
        for (auto command : {"show", "send"})
        {
            const auto run = space.run({command, name});
            EXPECT_EQ(run.exitCode, 1) << command << " " << name;
            EXPECT_EQ(run.err, juce::String("plim ") + command +
                                   ": Could not load mapping data: " + name + "\n");
            EXPECT_TRUE(run.out.isEmpty()) << run.out;
        }
    }
    EXPECT_TRUE(space.log().empty()) << "nothing is sent after a failed load";
}

TEST(CliNew, WritesTheDefaultMapOfEachMode)
{
    Workspace space;
    for (int mode = 0; mode < ControlMode::numModes; ++mode)
    {
        // This is the name a mode has in a mapping file and after --mode, while nameOf is the one
        // shown to the user.
        const auto slug = ControlMode::slugOf(mode);
        // the slug as written, and in the form that needs no quotes in a shell
        for (const auto& given : {slug, slug.toLowerCase().replaceCharacter(' ', '-')})
        {
            // The file of the round before must go first, because new refuses to replace an
            // existing file without --force.
            space.file("m.plim").deleteFile();
            const auto run = space.run({"new", "m.plim", "--mode", given});
            ASSERT_EQ(run.exitCode, 0) << given << ": " << run.err;
            EXPECT_TRUE(run.out.contains(ControlMode::nameOf(mode))) << run.out;

            juce::ValueTree written;
            ASSERT_TRUE(MappingFile::read(space.file("m.plim"), written).wasOk()) << given;
            FreshDeviceState fresh; // the defaults as a freshly started editor builds them
            // The trees are compared, not the file's text, so this does not depend on how the XML
            // is laid out.
            EXPECT_TRUE(written.isEquivalentTo(ControlMap(ControlMode(mode)).getState()))
                << given << "\n"
                << space.file("m.plim").loadFileAsString();
        }
    }
}

TEST(CliNew, KeepsExistingFilesUnlessForced)
{
    Workspace space;
    const auto file = space.file("keep.plim");
    // This content is not a mapping, so both a kept file and a replaced one can be told apart with
    // certainty.
    file.replaceWithText("precious");

    auto run = space.run({"new", "keep.plim"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "plim new: keep.plim exists (use --force to replace it)\n");
    EXPECT_EQ(file.loadFileAsString(), "precious");

    run = space.run({"new", "keep.plim", "--force", "--mode", "cubase"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    juce::ValueTree written;
    EXPECT_TRUE(MappingFile::read(file, written).wasOk());
    // The mode was given in lower case, but the file holds it in its proper spelling.
    EXPECT_EQ(written["mode"].toString(), "Cubase");

    // Folders that are missing are not created on the way; the write fails and the message gives
    // the path as it was typed.
    run = space.run({"new", "no/such/folder/x.plim"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "plim new: Failed to write mapping file: no/such/folder/x.plim: no such folder\n");
}

TEST(CliNew, WritesThroughLinksKeepsPermissionsAndRefusesWhatIsNotAFile)
{
    Workspace space;
    auto lstatOf = [&](const juce::String& name)
    {
        // lstat looks at a link itself, where stat would follow it. Should the call fail, the
        // zeroed mode is neither a link nor a regular file, so the checks on it fail.
        struct stat info = {};
        ::lstat(space.file(name).getFullPathName().toRawUTF8(), &info);
        return info;
    };
    auto holdsAMap = [&](const juce::String& name)
    {
        juce::ValueTree written;
        // The files start out with "old", which is no mapping, so a successful read proves that
        // plim has written one.
        return MappingFile::read(space.file(name), written).wasOk();
    };

    // a 0600 file stays 0600
    ASSERT_TRUE(space.file("private.plim").replaceWithText("old"));
    ASSERT_EQ(::chmod(space.file("private.plim").getFullPathName().toRawUTF8(), 0600), 0);
    auto run = space.run({"new", "private.plim", "--force"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The mask drops the file type and keeps the permission bits, together with setuid, setgid and
    // sticky.
    EXPECT_EQ(lstatOf("private.plim").st_mode & 07777, 0600u);
    EXPECT_TRUE(holdsAMap("private.plim"));

    // a link stays a link and its target gets the map
    ASSERT_TRUE(space.file("target.plim").replaceWithText("old"));
    // The target is relative, so it must be resolved from the link's folder.
    ASSERT_EQ(::symlink("target.plim", space.file("link.plim").getFullPathName().toRawUTF8()), 0);
    run = space.run({"new", "link.plim", "--force"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(S_ISLNK(lstatOf("link.plim").st_mode));
    EXPECT_TRUE(holdsAMap("target.plim"));

    // in a sticky, world-writable folder (like /tmp) a link of the user's own and one of
    // the folder's owner are followed (another user's is refused: SaysWhyAWriteFailed)
    const auto shared = space.file("shared");
    ASSERT_TRUE(shared.createDirectory());
    // Mode 01777 is world-writable with the sticky bit, the combination in which the owner of a
    // link matters.
    ASSERT_EQ(::chmod(shared.getFullPathName().toRawUTF8(), 01777), 0);
    for (auto name : {"own.plim", "owners.plim"})
        ASSERT_EQ(
            ::symlink("../target.plim", shared.getChildFile(name).getFullPathName().toRawUTF8()),
            0);
    if (::geteuid() == 0) // another owner for the folder and its link
    {
        // As root, the folder and owners.plim go to user 65534 while own.plim stays root's. So one
        // link belongs to the user who runs plim and the other to the folder's owner. lchown
        // changes the link itself and not its target. Without root both links and the folder have
        // the same owner.
        ASSERT_EQ(::chown(shared.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        ASSERT_EQ(::lchown(shared.getChildFile("owners.plim").getFullPathName().toRawUTF8(), 65534,
                           65534),
                  0);
    }
    for (auto name : {"shared/own.plim", "shared/owners.plim"})
    {
        // The target is set back first, or the map from an earlier run would make the check below
        // pass even if nothing was written.
        ASSERT_TRUE(space.file("target.plim").replaceWithText("old"));
        run = space.run({"new", name, "--force"});
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        EXPECT_TRUE(S_ISLNK(lstatOf(name).st_mode)) << name;
        EXPECT_TRUE(holdsAMap("target.plim")) << name;
    }

    // the longest name a folder can hold
    const auto longest = juce::String::repeatedString("m", 250) + ".plim";
    // 250 letters and ".plim" make 255 bytes, the usual limit for a name on Linux. A temporary
    // whose name was this one plus an ending would not fit, so this run fails if one is ever named
    // that way.
    run = space.run({"new", longest});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(holdsAMap(longest));

    // what is not a regular file is refused and left as it is
    ASSERT_EQ(::mkfifo(space.file("pipe.plim").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE(space.file("folder.plim").createDirectory());
    ASSERT_EQ(::symlink("/dev/null", space.file("null.plim").getFullPathName().toRawUTF8()), 0);
    // Without the right to make a device the call fails, and the loop below leaves this case out.
    const bool haveDevice = ::mknod(space.file("device.plim").getFullPathName().toRawUTF8(),
                                    S_IFCHR | 0600, makedev(1, 3)) == 0; // only root may make one
    const std::pair<const char*, const char*> refused[] = {
        {"pipe.plim", "not a regular file"},
        {"null.plim", "not a regular file"},
        {"device.plim", "not a regular file"},
        {"folder.plim", "a folder has that name"},
    };
    for (const auto& [name, reason] : refused)
    {
        // Just the device depends on the user's rights; the other cases can be set up by anyone.
        if (juce::String(name) == "device.plim" && !haveDevice)
            continue;
        const auto before = lstatOf(name);
        run = space.run({"new", name, "--force"});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_EQ(run.err, juce::String("plim new: Failed to write mapping file: ") + name + ": " +
                               reason + "\n");
        const auto after = lstatOf(name);
        // The same type and permissions and the same inode mean that the entry itself is still
        // there. Renaming a new file over it would give another inode, even if the rest looked
        // alike.
        EXPECT_EQ(after.st_mode, before.st_mode) << name;
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
    }
    // Temporaries have names that start with ".plim-". This looks in the workspace folder itself,
    // not in folders below it.
    EXPECT_EQ(
        space.getFolder().getNumberOfChildFiles(juce::File::findFilesAndDirectories, ".plim-*"), 0)
        << "no temporary file is left behind";
}

TEST(CliNew, SaysWhyAWriteFailed)
{
    // Each case is a shell script; 77 means the machine cannot set the case up. A file it
    // names as untouched holds "precious" before the run and must hold it after.
    struct Case
    {
        // The reason is the last part of plim's message, after a colon; it also names the case in
        // failures.
        const char* why;
        // Each script ends in plim, so its exit code is plim's unless the set-up gave up with 77.
        // In the first, 256 zeros and ".plim" make 261 characters, too many for one name. The two
        // tmpfs cases mount in a mount namespace of their own, which disappears with the process
        // and needs no clean-up.
        const char* script;
        const char* untouched = nullptr;
    };
    // root may write anywhere: the runs that need an ordinary user are nobody's
    const Case cases[] = {
        {"name too long", "plim new \"$(printf '%0256d' 0).plim\""},
        {"no such folder", "plim new missing/x.plim"},
        {"permission denied",
         "mkdir locked; if [ \"$(id -u)\" = 0 ]; then "
         "command -v setpriv >/dev/null || exit 77; "
         "exec setpriv --reuid=65534 --regid=65534 --clear-groups plim new locked/x.plim; "
         "else chmod 555 locked; exec plim new locked/x.plim; fi"},
        {"read-only file system",
         "mkdir ro; exec unshare -m sh -c 'mount -t tmpfs -o ro tmpfs ro 2>/dev/null || exit 77; "
         "plim new ro/x.plim'"},
        {"no space left",
         "mkdir full; exec unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs full 2>/dev/null "
         "|| exit 77; head -c 65536 /dev/zero > full/fill 2>/dev/null || true; "
         "plim new full/x.plim'"},
        // in a sticky, world-writable folder (like /tmp) another user's link to the user's
        // file is not followed, whatever the machine's fs.protected_symlinks
        {"link of another user in a shared folder",
         "[ \"$(id -u)\" = 0 ] || exit 77; echo precious > mine.plim; mkdir -m 1777 shared; "
         "ln -s ../mine.plim shared/demo.plim; chown -h 65534 shared/demo.plim; "
         "exec plim new shared/demo.plim --force",
         "mine.plim"},
        // the user's own file, set read-only, in a folder the user may write
        {"read-only file",
         "mkdir -m 777 d; echo precious > d/demo.plim; chmod 444 d/demo.plim; "
         "if [ \"$(id -u)\" = 0 ]; then command -v setpriv >/dev/null || exit 77; "
         "chown 65534 d/demo.plim; "
         "exec setpriv --reuid=65534 --regid=65534 --clear-groups plim new d/demo.plim --force; "
         "else exec plim new d/demo.plim --force; fi",
         "d/demo.plim"},
        // another user's file the group may write, in a folder the group may write: a new
        // file would take the user's name as its owner
        {"belongs to another user",
         "[ \"$(id -u)\" = 0 ] && command -v setpriv >/dev/null || exit 77; "
         "mkdir -m 775 d; chgrp 65534 d; "
         "echo precious > d/demo.plim; chown 65533:65534 d/demo.plim; chmod 664 d/demo.plim; "
         "exec setpriv --reuid=65534 --regid=65534 --clear-groups plim new d/demo.plim --force",
         "d/demo.plim"},
        // a new file would leave the other name holding the old content
        {"has other hard links",
         "echo precious > demo.plim; ln demo.plim other.plim; exec plim new other.plim --force",
         "demo.plim"},
    };
    for (const auto& c : cases)
    {
        Workspace space;
        // Some cases run plim as user 65534, who must be able to pass through the workspace folder
        // to get to the files in it.
        space.getFolder().setExecutePermission(true); // nobody must reach the folder
        Call call;
        call.shellScript = c.script;
        const auto run = space.run(call);
        if (run.exitCode == 77)
        {
            // The loop goes on instead of skipping the test, because the other cases may still be
            // possible on this machine.
            std::cout << "[ SKIPPED  ] " << c.why << ": cannot be set up here\n";
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << c.why << "\n" << run.err;
        EXPECT_TRUE(run.err.startsWith("plim new: Failed to write mapping file: ")) << run.err;
        // The message must end with the reason, so a more general text in its place fails.
        EXPECT_TRUE(run.err.endsWith(juce::String(": ") + c.why + "\n")) << run.err;
        if (c.untouched != nullptr)
        {
            // The scripts write the file with echo, which adds the line break.
            EXPECT_EQ(space.file(c.untouched).loadFileAsString(), "precious\n") << c.why;
        }
        // This search goes into subfolders, because several cases write to a folder inside the
        // workspace.
        EXPECT_EQ(space.getFolder()
                      .findChildFiles(juce::File::findFilesAndDirectories, true, ".plim-*")
                      .size(),
                  0)
            << c.why << ": a temporary file was left behind";
    }
}

TEST(CliNew, TheTemporaryHasTheFinalPermissionsBeforeItsFirstByte)
{
    // With a file size limit of 0 the first byte written to a file ends plim (SIGXFSZ):
    // the temporary it leaves shows what anyone could open while the content went in.
    struct Case
    {
        const char* name;
        // Run by the shell before the limits are set, so it can still write files; 77 again means
        // that the case is not possible here.
        const char* setUp;
        ::mode_t mode;
        ::uid_t owner; // -1: the user's own
    };
    // The expected modes are those of the file being replaced. For a new file the umask decides:
    // 0666 without the bits of 027 is 0640.
    const Case cases[] = {
        {"a private file", "echo old > demo.plim; chmod 600 demo.plim", 0600, ::uid_t(-1)},
        {"a file the group may read", "echo old > demo.plim; chmod 640 demo.plim", 0640,
         ::uid_t(-1)},
        {"a new file", "umask 027", 0640, ::uid_t(-1)},
        {"another user's file, replaced by root",
         "[ \"$(id -u)\" = 0 ] || exit 77; echo old > demo.plim; chown 65534:65534 demo.plim; "
         "chmod 604 demo.plim",
         0604, 65534},
    };
    for (const auto& c : cases)
    {
        Workspace space;
        Call call;
        // The file limit comes after the set-up, or its echo would already fail. Core dumps are
        // turned off so that the signal leaves no extra file. exec puts plim in the shell's place,
        // so the signal that ends it is seen directly.
        call.shellScript =
            juce::String(c.setUp) + "; ulimit -c 0; ulimit -f 0; exec plim new demo.plim --force";
        const auto run = space.run(call);
        if (run.exitCode == 77)
        {
            std::cout << "[ SKIPPED  ] " << c.name << ": cannot be set up here\n";
            continue;
        }
        // Ending by this signal proves that plim got as far as writing content; with any other end
        // the checks below would say nothing about that moment.
        EXPECT_EQ(run.killedBy, SIGXFSZ) << c.name << "\n" << run.err;
        // plim had no chance to clean up, so its temporary is still there and is the one file
        // found.
        const auto left = space.getFolder().findChildFiles(juce::File::findFiles, false, ".plim-*");
        ASSERT_EQ(left.size(), 1) << c.name;
        struct stat info = {};
        ASSERT_EQ(::stat(left[0].getFullPathName().toRawUTF8(), &info), 0);
        // Size 0 shows that permissions and owner were set before any content went in.
        EXPECT_EQ(info.st_size, 0) << c.name;
        EXPECT_EQ(info.st_mode & 07777, c.mode) << c.name;
        // Replaced by root, the file must keep its former owner; in the other cases the temporary
        // belongs to whoever runs the test.
        EXPECT_EQ(info.st_uid, c.owner == ::uid_t(-1) ? ::geteuid() : c.owner) << c.name;
    }

    // and before that, from its creation, only the user may open it
    Workspace space;
    Call call;
    // The first line tries strace on a trivial command, as some machines lack it or do not allow
    // tracing. The second records each open call with its flags and mode, also those of plim's
    // threads, in a file called trace.
    call.shellScript = "strace -o /dev/null true 2>/dev/null || exit 77\n"
                       "exec strace -f -qq -e trace=open,openat,creat -o trace plim new demo.plim";
    const auto run = space.run(call);
    if (run.exitCode == 77)
        GTEST_SKIP() << "strace cannot run here";
    ASSERT_EQ(run.exitCode, 0) << run.err;
    juce::StringArray creations;
    // The lines that open a temporary are picked out by its name; plim opens many other files on
    // the way.
    for (const auto& line : juce::StringArray::fromLines(space.file("trace").loadFileAsString()))
        if (line.contains("/.plim-"))
            creations.add(line);
    ASSERT_EQ(creations.size(), 1) << creations.joinIntoString("\n");
    // With O_EXCL the call fails if the name already exists, so the temporary is always a new
    // file. The mode 0600 stands last in the call as strace prints it, just before the result;
    // wider permissions can come later, once the owner is right.
    EXPECT_TRUE(creations[0].contains("O_EXCL") && creations[0].contains(", 0600) = "))
        << creations[0];
}

TEST(CliNew, AnInterruptLeavesNoTemporaryBehind)
{
    // strace holds the temporary's fsync for two seconds; Ctrl-C comes as soon as the
    // temporary is there. The write ends first, and the interrupt then ends plim.
    Workspace space;
    Call call;
    // The inner shell writes its process id and then becomes plim through exec, so the id in pid
    // is plim's and the signal reaches it, not strace. The delay is in microseconds: 2000000 are
    // two seconds. The loop waits for the pid and a temporary, at most 2000 times 0.01 seconds
    // plus the time of its commands, and then gives up with 78. The last line passes on the exit
    // status of the background job.
    call.shellScript =
        "strace -o /dev/null true 2>/dev/null || exit 77\n"
        "echo old > demo.plim\n"
        "strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=2000000:when=1 "
        "sh -c 'echo $$ > pid; exec plim new demo.plim --force' &\n"
        "tries=0\n"
        "until [ -s pid ] && ls .plim-* >/dev/null 2>&1; do\n"
        "  tries=$((tries + 1)); [ $tries -lt 2000 ] || exit 78; sleep 0.01\n"
        "done\n"
        "kill -INT \"$(cat pid)\"\n"
        "status=0; wait $! || status=$?; exit $status\n";
    const auto run = space.run(call);
    if (run.exitCode == 77)
        GTEST_SKIP() << "strace cannot run here";
    ASSERT_NE(run.exitCode, 78) << "the temporary never appeared";
    // 130 is 128 plus 2, the number of SIGINT: the status a shell gives for a command that Ctrl-C
    // has ended.
    EXPECT_EQ(run.exitCode, 130) << run.err;
    // The success message shows that the interrupt, though it came during the fsync, took effect
    // after the write was finished and reported.
    EXPECT_EQ(run.out, "Wrote demo.plim (User Defined (MCP)).\n");
    juce::ValueTree written;
    // "old" is no mapping, so a successful read shows that the new content has replaced it.
    EXPECT_TRUE(MappingFile::read(space.file("demo.plim"), written).wasOk());
    EXPECT_EQ(space.getFolder().getNumberOfChildFiles(juce::File::findFiles, ".plim-*"), 0)
        << "a temporary file was left behind";
}
