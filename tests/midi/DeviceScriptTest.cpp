// Scripted emulated devices: what a script line may say, the message naming a bad line,
// and the player plugging, sending and unplugging against a hub in time order.
#include "emulator/DeviceScript.h"
#include "emulator/EmulatedDevices.h"
#include "emulator/EmulatedUpgradeProduct.h"
#include "support/Eventually.h"
#include "support/MidiCollector.h"

#include <gtest/gtest.h>

using DeviceScript::Event;

namespace
{
// The braces pick the vector's iterator-pair constructor, since pointers cannot become bytes in an
// initialiser list; the result is a copy of the raw message.
std::vector<std::uint8_t> bytesOf(const juce::MidiMessage& m)
{
    return {m.getRawData(), m.getRawData() + m.getRawDataSize()};
}
} // namespace

// The script's lines are deliberately out of time order. Events come back sorted by time, and the
// two at 3000 keep the order in which they were written.
TEST(DeviceScriptParse, ReadsEventsInTimeOrderSkippingCommentsAndBlanks)
{
    std::vector<Event> events;
    const auto result = DeviceScript::parse("# a controller comes and goes\n"
                                            "\n"
                                            "6000 unplug \"Quilla 4 mini\"\n"
                                            "1500 plug \"Quilla 4 mini\"   # plugged in\n"
                                            "3000 in \"Quilla 4 mini\" b0 01 40\n"
                                            "3000\tin \"Quilla 4 mini\" F0 1D 03 F7\n"
                                            "0 plug \"Korvo firmware upgrade@Quilla 3 mini\"\n",
                                            events);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    // Asserted, not just expected, because the loop below indexes events by the length of the
    // expected list.
    ASSERT_EQ(events.size(), 5u);

    struct Expected
    {
        int at;
        Event::Kind kind;
        const char* name;
        std::vector<std::uint8_t> bytes;
        int line;
    };
    // The last script line comes first here because its time is 0, yet it keeps its line number 7.
    // The parser leaves the name whole, with the part after the @ still in it.
    const std::vector<Expected> expected{
        {0, Event::Kind::plug, "Korvo firmware upgrade@Quilla 3 mini", {}, 7},
        {1500, Event::Kind::plug, "Quilla 4 mini", {}, 4},
        {3000, Event::Kind::in, "Quilla 4 mini", {0xB0, 0x01, 0x40}, 5},
        {3000, Event::Kind::in, "Quilla 4 mini", {0xF0, 0x1D, 0x03, 0xF7}, 6},
        {6000, Event::Kind::unplug, "Quilla 4 mini", {}, 3},
    };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].atMs, expected[i].at);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].name, expected[i].name);
        EXPECT_EQ(events[i].bytes, expected[i].bytes);
        EXPECT_EQ(events[i].line, expected[i].line);
    }
}

TEST(DeviceScriptParse, ABadLineFailsTheScriptNamingTheLine)
{
    struct Case
    {
        const char* line;
        const char* why;
    };
    // Times must be whole and not negative. Message length follows from the status byte: B0 takes
    // 3 bytes in all and C0 takes 2, while F0 runs for any length up to its closing F7, with no
    // byte above 7F between them.
    const std::vector<Case> cases{
        {"plug \"Quilla 4 mini\"", "expected a time in milliseconds first"},
        {"-5 plug \"Quilla 4 mini\"", "expected a time in milliseconds first"},
        {"1.5 plug \"Quilla 4 mini\"", "expected a time in milliseconds first"},
        {"100 press \"Quilla 4 mini\"", "expected plug, unplug or in after the time"},
        {"100 plug Quilla", "expected a port name in double quotes"},
        {"100 plug \"Quilla 4 mini", "the port name has no closing quote"},
        {"100 plug \"\"", "the port name is empty"},
        {"100 plug \"Quilla 4 mini|bsy\"",
         "\"bsy\" is not an option of an emulated device (busy, busy=in, busy=out, busy=upgrade)"},
        {"100 plug \"Quilla 4 mini\" B0", "unexpected text after the port name"},
        {"100 in \"Quilla 4 mini\"", "no message bytes"},
        {"100 in \"Quilla 4 mini\" B0 1 40", "'1' is not a byte in two hex digits"},
        {"100 in \"Quilla 4 mini\" B0 01 4G", "'4G' is not a byte in two hex digits"},
        {"100 in \"Quilla 4 mini\" 01 40", "the message does not start with a status byte"},
        {"100 in \"Quilla 4 mini\" B0 01", "this message takes 3 bytes, not 2"},
        {"100 in \"Quilla 4 mini\" C0 01 02", "this message takes 2 bytes, not 3"},
        {"100 in \"Quilla 4 mini\" B0 81 40", "a data byte is above 7F"},
        {"100 in \"Quilla 4 mini\" F0 01 02", "a system exclusive message must end with F7"},
        {"100 in \"Quilla 4 mini\" F0 01 90 F7", "a system exclusive message holds a byte above 7F"},
        {"100 in \"Quilla 4 mini\" F7", "F7 only ends a system exclusive message"},
    };
    for (const auto& c : cases)
    {
        std::vector<Event> events(1);
        const auto result = DeviceScript::parse(
            juce::String("# first\n0 plug \"Quilla 4 mini\"\n") + c.line + "\n", events);
        ASSERT_TRUE(result.failed()) << c.line;
        EXPECT_EQ(result.getErrorMessage(), juce::String("line 3: ") + c.why + ": " + c.line);
        EXPECT_EQ(events.size(), 1u) << "left as it was";
    }
}

TEST(DeviceScriptPlayer, PlugsSendsAndUnplugsInTimeOrder)
{
    // The other port is there from the start and must still be listed at the end, which shows that
    // the player removes only what its script names.
    auto hub = EmulatedDevices::makeHub({"Other synth"});
    std::vector<Event> events;
    ASSERT_TRUE(DeviceScript::parse("40 unplug \"Quilla 4 mini\"\n"
                                    "0 plug \"Quilla 4 mini\"\n"
                                    "20 in \"Quilla 4 mini\" 90 3C 64\n",
                                    events)
                    .wasOk());

    // The input is opened as soon as the port is there, before the message is due.
    MidiCollector collector;
    // Declared after the collector, so it is destroyed first and never outlives the callback it
    // delivers to.
    std::unique_ptr<MidiPorts::Input> input;
    // Event times count from this point: the plug falls 200 ms from now, the message at 220 and
    // the unplug at 240. The test has the 20 ms between plug and message to open and start the
    // input.
    const auto start = DeviceScript::Clock::now() + std::chrono::milliseconds(200);
    DeviceScript::Player player(hub, events, start);
    ASSERT_TRUE(eventually([&] { return hub->getInputNames().contains("Quilla 4 mini"); }));
    EXPECT_EQ(hub->getOutputNames(), juce::StringArray({"Other synth", "Quilla 4 mini"}));
    input = hub->openInput("Quilla 4 mini", collector);
    ASSERT_NE(input, nullptr);
    input->start();

    // Waits for the message to arrive before the first entry is read, as the player delivers it in
    // its own time.
    ASSERT_TRUE(collector.waitFor(1));
    EXPECT_EQ(bytesOf(collector.get()[0].message), (std::vector<std::uint8_t>{0x90, 0x3C, 0x64}));
    // The unplug is the last event, so the port lists are looked at only once the player reports
    // that it has finished.
    ASSERT_TRUE(eventually([&] { return player.isFinished(); }));
    EXPECT_EQ(hub->getOutputNames(), juce::StringArray({"Other synth"}));
    EXPECT_EQ(hub->getInputNames(), juce::StringArray({"Other synth"}));
    // Only a lower bound: finishing sooner would mean that an event was played ahead of its time,
    // whereas a slow machine may well finish later.
    EXPECT_TRUE(DeviceScript::Clock::now() >= start + std::chrono::milliseconds(40));
}

TEST(DeviceScriptPlayer, StopsWhenDestroyedBeforeItsEvents)
{
    auto hub = EmulatedDevices::makeHub({});
    std::vector<Event> events;
    ASSERT_TRUE(DeviceScript::parse("600000 plug \"Quilla 4 mini\"\n", events).wasOk());
    {
        // The inner scope destroys the player while the hub is still alive, so the hub can be
        // examined afterwards.
        DeviceScript::Player player(hub, events, DeviceScript::Clock::now());
        EXPECT_FALSE(player.isFinished());
    } // returns at once instead of waiting ten minutes
    // The plug was due 600000 ms after the start; destroying the player must drop it, not carry it
    // out early.
    EXPECT_TRUE(hub->getOutputNames().isEmpty());
}

TEST(EmulatedDevicesNames, UpgradeModeEntryShowsOnlyTheUpgradePorts)
{
    // The product name after the @ is matched without regard to case: "quilla 4 MINI" gives the
    // product with identifier 109. The ports carry only the part before the @.
    auto hub = EmulatedDevices::makeHub({"Korvo firmware upgrade@quilla 4 MINI", "Other synth"});
    EXPECT_EQ(hub->getOutputNames(),
              juce::StringArray({"Korvo firmware upgrade", "Other synth"}));
    EXPECT_EQ(hub->getInputNames(), hub->getOutputNames());
    auto product = hub->findDevice<EmulatedUpgradeProduct>("Korvo firmware upgrade");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->getPid(), 109);
    EXPECT_TRUE(product->isInUpgradeMode());

    // An identifier names the product too; unplugging takes its upgrade ports away.
    EmulatedDevices::addDevice(hub, "Korvo firmware upgrade@108");
    // Both products now show a port of the same name, and a lookup by name gives the one added
    // first, 109 and not 108.
    EXPECT_EQ(hub->findDevice<EmulatedUpgradeProduct>("Korvo firmware upgrade")->getPid(), 109)
        << "the first port of the name";
    EmulatedDevices::removeDevice(*hub, "Korvo firmware upgrade@108");
    // No port of the upgrade name is left after the removal, that of product 109 included,
    // although the entry removed named 108.
    EXPECT_EQ(hub->getOutputNames(), juce::StringArray({"Other synth"}));
}

// A busy port stays in the lists and fails only on opening, so a caller must be ready for a null
// port even when the name has just been listed.
TEST(EmulatedDevicesNames, BusyOptionsLeaveThePortsListedButRefuseToOpenThem)
{
    struct Row
    {
        const char* entry;
        /** The port name the entry shows. */
        const char* port;
        bool inputOpens;
        bool outputOpens;
    };
    // Plain busy blocks both directions, busy=in and busy=out one each. With busy=upgrade the
    // normal ports still open, which is why that row expects true twice; its effect is checked
    // after the loop.
    const Row rows[] = {
        {"Quilla 3 mini", "Quilla 3 mini", true, true},
        {"Quilla 3 mini|busy", "Quilla 3 mini", false, false},
        {"Quilla 3 mini|busy=in", "Quilla 3 mini", false, true},
        {"Other synth|busy=out", "Other synth", true, false},
        {"Quilla 4 mini|busy=upgrade", "Quilla 4 mini", true, true},
        {"Korvo firmware upgrade@Quilla 3 mini|busy", "Korvo firmware upgrade", false, false},
    };
    // Opening an input needs a callback; this one discards what it gets, as only the opening
    // matters here.
    struct Ignore : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage&) override {}
    } ignore;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.entry);
        auto hub = EmulatedDevices::makeHub({});
        ASSERT_TRUE(EmulatedDevices::addDevice(hub, row.entry).wasOk());
        // The option after the bar is not part of the port name, and the list must hold exactly
        // this one name.
        EXPECT_EQ(hub->getOutputNames(), juce::StringArray(row.port));
        EXPECT_EQ(hub->getInputNames(), juce::StringArray(row.port));
        EXPECT_EQ(hub->openInput(row.port, ignore) != nullptr, row.inputOpens);
        EXPECT_EQ(hub->openOutput(row.port) != nullptr, row.outputOpens);
        // Opening by index must obey the option just as opening by name does; the hub began empty,
        // so index 0 is this row's port.
        EXPECT_EQ(hub->openOutputAt(0) != nullptr, row.outputOpens);

        // Removal takes the same full entry as adding did, option included.
        EmulatedDevices::removeDevice(*hub, row.entry);
        EXPECT_TRUE(hub->getOutputNames().isEmpty());
    }

    // busy=upgrade is for the ports the product shows once it is in upgrade mode.
    auto hub = EmulatedDevices::makeHub({"Quilla 4 mini|busy=upgrade"});
    // This entry has no option of its own, so the refusals below come from the busy=upgrade given
    // when the product was first added.
    EmulatedDevices::addDevice(hub, "Korvo firmware upgrade@Quilla 4 mini");
    EXPECT_EQ(hub->openOutput("Korvo firmware upgrade"), nullptr);
    EXPECT_EQ(hub->openInput("Korvo firmware upgrade", ignore), nullptr);
}

TEST(EmulatedDevicesNames, AnUnknownOptionIsRefusedNamingIt)
{
    auto hub = EmulatedDevices::makeHub({});
    const auto added = EmulatedDevices::addDevice(hub, "Quilla 3 mini|bsy");
    // The reason is worded as in the script parser's error for the same mistake, here with the
    // name of the setting in front instead of a line number.
    EXPECT_EQ(added.getErrorMessage(),
              "PLIM_VIRTUAL_DEVICES: \"bsy\" is not an option of an emulated device (busy, "
              "busy=in, busy=out, busy=upgrade)");
    // A refused entry must add nothing, not even the port whose name before the bar was valid.
    EXPECT_TRUE(hub->getOutputNames().isEmpty());
}
