// The traffic log: the exact line format, read back from the file, for messages the
// program sends and replies it receives, from several threads at once.
#include "midi/TrafficLog.h"
#include "emulator/EmulatedDevices.h"
#include "emulator/SilentDevice.h"
#include "midi/VirtualMidi.h"
#include "support/MidiCollector.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

using MidiPorts::TrafficLog;
using MidiPorts::TrafficLogWriter;
using Direction = TrafficLogWriter::Direction;

namespace
{
// One log line taken apart, with the hex text turned back into bytes so that it can be compared
// with a message.
struct Line
{
    double milliseconds;
    std::string direction;
    std::string port;
    std::vector<std::uint8_t> bytes;
};

// Parses a log file back; every line must have the exact form.
std::vector<Line> readLog(const juce::File& file, int skipLines = 0)
{
    // The port group is greedy and runs to the last quote that is followed by a space and hex
    // bytes, so a port name that contains quotes is still read whole.
    static const std::regex form(
        R"re(^(\d+\.\d{3}) (out|in) "(.*)" ([0-9A-F]{2}(?: [0-9A-F]{2})*)$)re");
    std::vector<Line> lines;
    juce::StringArray text;
    file.readLines(text);
    // With false, lines made up of blanks are kept, so they reach the check below and are reported
    // as malformed.
    text.removeEmptyStrings(false); // readLines gives an empty last entry after the final newline
    // Empty lines are already gone at this point, so skipLines counts lines that have text.
    text.removeRange(0, skipLines);
    for (const auto& t : text)
    {
        std::smatch m;
        const auto s = t.toStdString();
        if (!std::regex_match(s, m, form))
        {
            // A malformed line fails the test and is left out of the result, so the counts the
            // callers check come up short as well.
            ADD_FAILURE() << "malformed log line: " << s;
            continue;
        }
        Line line{std::stod(m[1]), m[2], m[3], {}};
        // A byte takes two digits and a space, hence the step of 3: "8F 7F 7F" has length 8 and is
        // read at offsets 0, 3 and 6.
        for (size_t i = 0; i < size_t(m[4].length()); i += 3)
            line.bytes.push_back(
                static_cast<std::uint8_t>(std::stoi(m[4].str().substr(i, 2), nullptr, 16)));
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::uint8_t> bytesOf(const juce::MidiMessage& m)
{
    return {m.getRawData(), m.getRawData() + m.getRawDataSize()};
}

// Answers every message on its input port of the same name, with the note raised by one.
class EchoDevice : public VirtualDevice
{
public:
    // The test hands the hub the sole pointer to this device, so an owning pointer back to the hub
    // would keep both alive for good. Once the hub is gone, lock() gives null and no answer is
    // sent.
    explicit EchoDevice(std::weak_ptr<VirtualMidiHub> owner) : hub(std::move(owner)) {}
    void receive(const juce::String& portName, const juce::MidiMessage& message) override
    {
        if (auto h = hub.lock())
            h->sendToProgram(portName, reply(message));
    }
    // Static, so the tests can work out the expected answer themselves. The mask keeps the note
    // within 7 bits: 8F 7F 7F is answered with 9F 00 00, and a start message, whose second byte is
    // 1D, with 9F 1E 00.
    static juce::MidiMessage reply(const juce::MidiMessage& m)
    {
        return juce::MidiMessage(0x9F, (m.getRawData()[1] + 1) & 0x7F, 0x00);
    }

private:
    std::weak_ptr<VirtualMidiHub> hub;
};

// A clock that advances 1.5 ms per reading.
TrafficLogWriter::Clock steppingClock()
{
    // The counter is shared, so copies of the clock go on counting together instead of each
    // starting again. The first reading is 1.5, the second 3.0.
    auto ticks = std::make_shared<int>(0);
    return [ticks] { return 1.5 * ++*ticks; };
}
} // namespace

TEST(TrafficLogLines, HaveTheExactForm)
{
    struct Case
    {
        double ms;
        Direction direction;
        const char* port;
        std::vector<std::uint8_t> bytes;
        const char* line;
    };
    // The time has three decimals at any size, so 7.0004 becomes 7.000 and 0.0 becomes 0.000.
    // Quotes and blanks in a port name are written as they are, while control characters are
    // escaped so that a newline in a name cannot split the line.
    const Case cases[] = {
        {12.345,
         Direction::out,
         "Quilla 3 mini",
         {0x8F, 0x7F, 0x7F},
         "12.345 out \"Quilla 3 mini\" 8F 7F 7F\n"},
        {0.0, Direction::in, "", {0x9F, 0x00, 0x00}, "0.000 in \"\" 9F 00 00\n"},
        {1234567.25,
         Direction::out,
         "Korvo firmware upgrade",
         {0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x7F, 0x7F, 0xF7},
         "1234567.250 out \"Korvo firmware upgrade\" F0 1D 03 00 6C 00 7F 7F F7\n"},
        {7.0004,
         Direction::in,
         " Odd \"name\" ",
         {0x0A, 0xAB, 0xCD},
         "7.000 in \" Odd \"name\" \" 0A AB CD\n"},
        // one message, one line: control characters in the name are shown as plim shows them
        {2.5,
         Direction::in,
         "Bell\a\x1b[2J\nnext",
         {0xB0, 0x01, 0x40},
         "2.500 in \"Bell\\u0007\\u001b[2J\\u000anext\" B0 01 40\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrafficLogWriter::formatLine(c.ms, c.direction, c.port, c.bytes.data(),
                                               static_cast<int>(c.bytes.size())),
                  c.line);
}

TEST(TrafficLogFile, RecordsSendsAndRepliesInOrderAfterWhatWasThere)
{
    juce::TemporaryFile temp(".log");
    const auto file = temp.getFile();
    // Earlier content must survive, since the writer appends. Passing nullptr for the line endings
    // makes JUCE write the newline unchanged, which the startsWith check below needs.
    ASSERT_TRUE(file.replaceWithText("earlier run\n", false, false, nullptr));

    auto hub = std::make_shared<VirtualMidiHub>();
    hub->addPorts(std::make_shared<EchoDevice>(hub), {"Echo"}, {"Echo"});
    auto writer = std::make_shared<TrafficLogWriter>(file, steppingClock());
    TrafficLog log(hub, writer);

    MidiCollector collector;
    auto input = log.openInput("Echo", collector);
    auto output = log.openOutput("Echo");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    // The input has to be started before the first send, because answers that come while it is not
    // running are lost.
    input->start();

    const std::uint8_t start[] = {0xF0, 0x1D, 0x03, 0x00, 0x6D, 0x00, 0x00, 0x7F, 0xF7};
    const std::vector<juce::MidiMessage> sent{juce::MidiMessage(0x8F, 0x7F, 0x7F),
                                              juce::MidiMessage(start, sizeof(start)),
                                              juce::MidiMessage(0x9F, 0x05, 0x00)};
    for (const auto& m : sent)
        output->sendMessageNow(m);
    // The answers arrive on another thread. Waiting for all three before the flush makes sure that
    // both directions are in the file when it is read.
    ASSERT_TRUE(collector.waitFor(sent.size()));
    log.flush();

    ASSERT_TRUE(file.loadFileAsString().startsWith("earlier run\n"));
    // Skips the "earlier run" line, which does not have the form of a log entry.
    auto lines = readLog(file, 1);
    ASSERT_EQ(lines.size(), 2 * sent.size());
    // Sends and answers may interleave in different ways from run to run, so the line numbers are
    // collected by direction and paired afterwards.
    std::vector<size_t> outAt, inAt;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].port, "Echo");
        // The stepping clock gives line i exactly 1.5 * (i + 1), so this fails if a time is taken
        // in one order and its line written in another, or if the clock is read more than once for
        // a line.
        EXPECT_DOUBLE_EQ(lines[i].milliseconds, 1.5 * double(i + 1)) << "line " << i;
        (lines[i].direction == "out" ? outAt : inAt).push_back(i);
    }
    ASSERT_EQ(outAt.size(), sent.size());
    ASSERT_EQ(inAt.size(), sent.size());
    for (size_t k = 0; k < sent.size(); ++k)
    {
        EXPECT_EQ(lines[outAt[k]].bytes, bytesOf(sent[k]));
        EXPECT_EQ(lines[inAt[k]].bytes, bytesOf(EchoDevice::reply(sent[k])));
        EXPECT_LT(outAt[k], inAt[k]) << "a reply is logged before the message it answers";
    }
}

TEST(TrafficLogFile, LinesStayWholeAndTimedInOrderUnderConcurrentSenders)
{
    juce::TemporaryFile temp(".log");
    auto hub = EmulatedDevices::makeHub({"A", "B", "C", "D"});
    TrafficLog log(hub, std::make_shared<TrafficLogWriter>(temp.getFile()));

    constexpr int perThread = 3000;
    std::vector<std::thread> senders;
    // The port is captured by value because the loop variable changes, and the log by reference
    // because the threads are joined before it goes away.
    for (const char* port : {"A", "B", "C", "D"})
        senders.emplace_back(
            [&log, port]
            {
                auto output = log.openOutput(port);
                // The low 8 bits of the counter are spread over two data bytes, so message 291
                // (0x123) is 9F 03 02. The reading loop below rebuilds the same bytes to find
                // lost, doubled or swapped lines.
                for (int i = 0; i < perThread; ++i)
                    output->sendMessageNow(juce::MidiMessage(0x9F, i & 0x0F, (i >> 4) & 0x0F));
            });
    for (auto& t : senders)
        t.join();
    log.flush();

    const auto lines = readLog(temp.getFile());
    ASSERT_EQ(lines.size(), size_t(4 * perThread));
    std::map<std::string, int> perPort;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Order is fixed within one port but not between ports, so each port has its own counter,
        // which the map starts at zero.
        const int n = perPort[lines[i].port]++;
        EXPECT_EQ(lines[i].bytes, (std::vector<std::uint8_t>{0x9F, std::uint8_t(n & 0x0F),
                                                             std::uint8_t((n >> 4) & 0x0F)}));
        if (i > 0)
        {
            // Equal times are allowed, because several messages can fall within the same
            // thousandth of a millisecond.
            EXPECT_GE(lines[i].milliseconds, lines[i - 1].milliseconds);
        }
    }
    for (const char* port : {"A", "B", "C", "D"})
    {
        EXPECT_EQ(perPort[port], perThread) << port;
        // Logging must not replace sending: the device behind each port has to receive the full
        // 3000 messages too.
        EXPECT_EQ(hub->findDevice<SilentDevice>(port)->getReceived().size(), size_t(perThread));
    }
}

TEST(TrafficLogFile, UnwritablePathLeavesTheLogOffAndSaysWhy)
{
    const juce::TemporaryFile folder;
    // The temporary path is turned into a folder, so that it exists but cannot be opened as a
    // file.
    ASSERT_TRUE(folder.getFile().createDirectory());
    const std::pair<juce::File, std::string> cases[] = {
        {juce::File("/proc/no-such-dir/midi.log"), "no such folder"},
        {folder.getFile(), "a folder has that name"},
    };
    for (const auto& [file, why] : cases)
    {
        // The capture has to begin before the constructor, which is where the message is printed.
        // The whole text is compared, so a second message or another wording fails.
        testing::internal::CaptureStderr();
        TrafficLogWriter writer(file);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "MIDI traffic log: cannot write to " +
                                                              file.getFullPathName().toStdString() +
                                                              ": " + why + "\n");
        EXPECT_FALSE(writer.isOpen());
        // A writer that could not open its file still has to accept calls, so that callers need
        // not ask isOpen() first.
        writer.record(Direction::out, "Quilla 3 mini", juce::MidiMessage(0x8F, 0x7F, 0x7F));
        writer.flush(); // returns at once instead of waiting for a writer that never runs
    }
}

TEST(TrafficLogFile, WriterWritesEverythingWhenDestroyed)
{
    juce::TemporaryFile temp(".log");
    {
        // The inner scope ends the writer before the file is read. There is no flush(), so the
        // destructor has to write whatever is still waiting.
        TrafficLogWriter writer(temp.getFile(), steppingClock());
        for (int i = 0; i < 500; ++i)
            writer.record(Direction::in, "Quilla 3 mini", juce::MidiMessage(0x9F, 1, i & 0x0F));
    }
    EXPECT_EQ(readLog(temp.getFile()).size(), 500u);
}
