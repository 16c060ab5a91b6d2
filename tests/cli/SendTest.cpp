// plim send: what reaches the controller, checked message by message against
// what the editor itself sends for the same file ("Load File", then "Send
// Data"), and decoded by the emulated controller; the port and product choice;
// the failures.
#include "PlimProcess.h"

#include "emulator/EmulatedController.h"
#include "midi/VirtualMidi.h"
#include "ui/EditorFixture.h"

#include <gtest/gtest.h>

#include <mutex>

using PlimTests::Workspace;
using Bytes = std::vector<std::uint8_t>;

namespace
{
/** Keeps every message sent to its port. */
struct Recorder : VirtualDevice
{
    // The message belongs to the caller, so its bytes are copied. The lock is the one
    // editorSends() takes before it reads the list.
    void receive(const juce::String&, const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        const auto* data = message.getRawData();
        messages.emplace_back(data, data + message.getRawDataSize());
    }
    std::mutex lock;
    std::vector<Bytes> messages;
};

/** What the editor sends to a Quilla 3 mini after its "Load File" read `file` (or,
    without a file, right after start), when the user clicks "Send Data": the real
    editor component with scripted answers, sending to a recording port. */
std::vector<Bytes> editorSends(const juce::File* file)
{
    const juce::String port = "Quilla 3 mini";
    auto hub = std::make_shared<VirtualMidiHub>();
    auto recorder = std::make_shared<Recorder>();
    // The recorder shares the one port with an emulated controller, so the editor finds a product
    // under that name while its messages are kept.
    hub->addPorts(std::make_shared<VirtualDeviceGroup>(std::vector<std::shared_ptr<VirtualDevice>>{
                      recorder, std::make_shared<EmulatedController>(port)}),
                  {port}, {port});
    {
        // The inner braces end the editor before the recording is read. The editor is declared
        // last because it refers to the state and the dialogs, and so must be destroyed before
        // them.
        FreshDeviceState state;
        ScriptedDialogs dialogs;
        ContentComponent editor(*state, *hub, dialogs);
        if (file != nullptr)
        {
            // The answer has to be waiting before the click, because the click is what makes the
            // editor ask for a file.
            dialogs.answerFile(*file);
            click(editor.getCommandBar().getLoadButton());
        }
        click(editor.getCommandBar().getSendButton());
        const auto boxes = dialogs.shown(ScriptedDialogs::Kind::messageAsync);
        // An ASSERT would not compile here, as it returns without a value. The test therefore goes
        // on after a wrong count, and the check for an empty list below keeps back() from reading
        // nothing.
        EXPECT_EQ(boxes.size(), 1u);
        if (!boxes.empty())
        {
            EXPECT_EQ(boxes.back().text, "Done!");
        }
    }
    // The guard lives until the returned copy has been made.
    const std::lock_guard<std::mutex> guard(recorder->lock);
    return recorder->messages;
}

/** The logged messages fed to an emulated controller, as if they had reached it. */
std::unique_ptr<EmulatedController> decode(const std::vector<Bytes>& messages,
                                           const juce::String& port)
{
    // One controller takes all the messages in the order they were logged, since a transfer is
    // spread over many of them and counts as completed only as a whole.
    auto controller = std::make_unique<EmulatedController>(port);
    for (const auto& bytes : messages)
        controller->receive(port, juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
    return controller;
}

// Each button has its own channel and value, so a control written to the wrong place in the block
// shows up in the bytes the first test expects.
const char* const editedMapping =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map mode=\"User Defined\" name=\"x\"><controls>"
    "<control id=\"1\" kind=\"button\" type=\"pitch\" chan=\"4\" value=\"9\"/>"
    "<control id=\"2\" kind=\"button\" type=\"cc\" chan=\"2\" value=\"11\"/>"
    "<control id=\"3\" kind=\"button\" type=\"cc\" chan=\"3\" value=\"7\"/>"
    "<control id=\"4\" kind=\"button\" type=\"cc\" chan=\"16\" value=\"120\"/>"
    "<control id=\"5\" kind=\"button\" type=\"cc\" chan=\"1\" value=\"65\"/>"
    "<control id=\"6\" kind=\"button\" type=\"\" chan=\"10\" value=\"1\"/>"
    "<control id=\"7\" kind=\"piano\" type=\"\" chan=\"5\" value=\"0\" octave=\"5\" "
    "transposition=\"2\" curve=\"6\"/></controls></map>\n";
} // namespace

TEST(CliSend, SendsExactlyWhatTheEditorSendsForTheSameFile)
{
    Workspace space;
    const auto file = space.file("edited.plim");
    ASSERT_TRUE(file.replaceWithText(editedMapping));

    const auto run = space.run({"send", "edited.plim"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Sent edited.plim to \"Quilla 3 mini\" as Quilla 3 mini (108).\nDone!\n");
    EXPECT_TRUE(run.err.isEmpty());

    // The messages come from the traffic log of the tool's run, while the expected ones come from
    // an editor running inside this test. The two share only the file.
    const auto sent = space.sentTo("Quilla 3 mini");
    const auto expected = editorSends(&file);
    // A fixed count keeps the comparison from passing when both sides sent nothing. With the next
    // check it also keeps the loop's index inside both lists.
    ASSERT_EQ(expected.size(), 40u);
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(PlimTests::hex(sent[i]), PlimTests::hex(expected[i])) << "message " << i + 1;

    // Equal messages only show that tool and editor agree. Decoding them shows that they also form
    // a transfer the controller accepts.
    const auto controller = decode(sent, "Quilla 3 mini");
    // The fault's text is read only if the expectation fails, which is when there is a fault to
    // read.
    EXPECT_FALSE(controller->getFirstFault().has_value()) << controller->getFirstFault()->text;
    // This has to stop the test on failure, because the lines below dereference the product id and
    // the block without asking whether they are there.
    ASSERT_EQ(controller->getCompletedTransfers(), 1);
    EXPECT_EQ(*controller->getLastProductId(), 108);
    const auto block = *controller->getLastBlock();
    // Channels are sent one lower than in the file: control 1, channel 4 and value 9, gives E0 03
    // 09. Controls 2 and 3 share one entry, B0 02 0B 07, with both values (11 and 7) but only the
    // channel of control 3. The piano's channel 5, octave 5, transposition 2 and curve 6 end up as
    // 04 05 02 06.
    EXPECT_EQ(PlimTests::hex({block.begin(), block.end()}),
              "E0 03 09 00 00 B0 02 0B 07 00 B0 0F 78 00 B0 00 41 00 01 09 01 00 00 00 00 00 00 "
              "00 04 05 02 06 00 00 00 00");
}

TEST(CliSend, DefaultsSendTheDefaultBlock)
{
    Workspace space;
    const auto run = space.run({"send", "--defaults"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Sent the default mapping to \"Quilla 3 mini\" as Quilla 3 mini (108).\nDone!\n");

    const auto sent = space.sentTo("Quilla 3 mini");
    // Without a file the Load button is not clicked, so the editor sends the mapping it starts
    // with.
    const auto expected = editorSends(nullptr);
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], expected[i]) << "message " << i + 1;
    const auto controller = decode(sent, "Quilla 3 mini");
    ASSERT_TRUE(controller->getLastBlock().has_value());
    // The block is also compared with the constant itself, so the test fails if tool and editor
    // both drift away from it in the same way.
    EXPECT_EQ(*controller->getLastBlock(), ParameterBlock::defaultBlock);
}

TEST(CliSend, PortAndProductAreChosenAsTheEditorChoosesThem)
{
    struct Case
    {
        const char* name;
        const char* devices;
        juce::StringArray options;
        const char* port;
        int pid;
        const char* warning; // part of stderr, or empty when nothing is said
    };
    // Product id 108 is the Quilla 3 mini and 109 the Quilla 4 mini. In the first case both are
    // plugged in and the Quilla 4 mini wins because it is listed first. In the fourth the named
    // port tells no product and no model is given, so 108 is sent although a Quilla 4 mini is
    // present: a port that was not chosen has no say.
    const std::vector<Case> cases{
        {"first controller port of a Quilla mini, skipping ports of no such product",
         "Other synth,Korvo MIDI 1,Quilla 4 mini,Quilla 3 mini",
         {},
         "Quilla 4 mini",
         109,
         ""},
        {"controller-like names of no Quilla mini are passed over",
         "QUILLA 3 ZIVO,Quilla 3S,Quilla 4 mini MIDI 1",
         {},
         "Quilla 4 mini MIDI 1",
         109,
         ""},
        {"a named port of another device, with a model",
         "Quilla 3 mini,Other synth",
         {"--port", "Other synth", "--model", "4"},
         "Other synth",
         109,
         ""},
        {"a named port of another device, without a model",
         "Quilla 4 mini,Other synth",
         {"--port", "Other synth"},
         "Other synth",
         108,
         ""},
        {"a Quilla mini port decides over the model",
         "Quilla 4 mini",
         {"--port", "Quilla 4 mini", "--model", "3"},
         "Quilla 4 mini",
         109,
         "--model 3 ignored: \"Quilla 4 mini\" is a Quilla 4 mini"},
        {"the model when no port names one",
         "Korvo MIDI 1",
         {"--port", "Korvo MIDI 1", "--model", "4"},
         "Korvo MIDI 1",
         109,
         ""},
    };
    for (const auto& c : cases)
    {
        // A new workspace for each case keeps the log to the messages of that case.
        Workspace space;
        auto args = juce::StringArray{"send", "--defaults"};
        args.addArray(c.options);
        const auto run = space.run(args, c.devices);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_TRUE(run.out.contains("to \"" + juce::String(c.port) + "\"")) << c.name << run.out;
        // A case with no warning must leave stderr empty, so a warning given where none is due
        // fails too.
        if (juce::String(c.warning).isEmpty())
            EXPECT_TRUE(run.err.isEmpty()) << c.name << ": " << run.err;
        else
            EXPECT_TRUE(run.err.contains(c.warning)) << c.name << ": " << run.err;

        // The product id is taken from the messages themselves, not from the line the tool prints
        // about them.
        const auto controller = decode(space.sentTo(c.port), c.port);
        ASSERT_EQ(controller->getCompletedTransfers(), 1) << c.name;
        EXPECT_EQ(*controller->getLastProductId(), c.pid) << c.name;
        // The decoding above sees only the expected port. The whole log is searched here to catch
        // a message sent to another one.
        for (const auto& message : space.log())
            EXPECT_EQ(message.port, juce::String(c.port)) << c.name << ": nothing else is sent";
    }
}

TEST(CliSend, FailuresSayWhatTheEditorSays)
{
    struct Case
    {
        const char* devices;
        juce::StringArray options;
        const char* error;
    };
    // A product in upgrade mode is not picked as a controller. A named port that is absent is an
    // error even with a Quilla 3 mini plugged in, and a difference in case is enough to make it
    // absent. With busy=out the port is found, and the failure comes only when its output is
    // opened.
    const std::vector<Case> cases{
        {"Other synth,Korvo firmware upgrade", {}, "plim send: No device selected\n"},
        {"", {}, "plim send: No device selected\n"},
        {"Quilla 3 mini",
         {"--port", "Quilla 4 mini"},
         "plim send: Quilla 4 mini: device does not exist\n"},
        {"Quilla 3 mini",
         {"--port", "quilla 3 mini"},
         "plim send: quilla 3 mini: device does not exist\n"},
        {"Quilla 3 mini|busy=out",
         {},
         "plim send: Quilla 3 mini: could not open device. Another program, such as a music "
         "program, may be using it: close it and try again.\n"},
    };
    for (const auto& c : cases)
    {
        Workspace space;
        auto args = juce::StringArray{"send", "--defaults"};
        args.addArray(c.options);
        const auto run = space.run(args, c.devices);
        EXPECT_EQ(run.exitCode, 1) << c.error;
        // The whole of stderr is compared, so an extra line fails as well.
        EXPECT_EQ(run.err, c.error);
        EXPECT_TRUE(run.out.isEmpty()) << run.out;
        EXPECT_TRUE(space.log().empty()) << c.error;
    }
}

TEST(CliSend, LeavesTheEditorsSettingsFileAlone)
{
    Workspace space;
    ASSERT_EQ(space.run({"send", "--defaults"}).exitCode, 0);
    // Folders are counted too, so even an empty one left behind by the tool would fail.
    EXPECT_EQ(
        space.settingsFolder().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 0);
}
