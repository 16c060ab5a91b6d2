// plim monitor: prints every message that arrives on a controller's input, one line each
// with time, port, raw bytes and its meaning in the program's own words, and which control
// of a mapping file sends it. Ends after a number of messages, a time, or Ctrl-C.
#include "cli/Commands.h"

#include "base/OutsideText.h"
#include "cli/Console.h"
#include "cli/Interrupts.h"
#include "cli/JsonText.h"
#include "device/ControlMatcher.h"
#include "device/ControllerPorts.h"
#include "device/DeviceState.h"
#include "midi/MidiPorts.h"
#include "model/MessageWords.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace Cli
{
namespace
{
struct Arrival
{
    double seconds = 0; // since the monitor started listening
    std::vector<std::uint8_t> bytes;
};

/** Keeps what arrives on the input's thread for the command's own thread. */
class Inbox : public juce::MidiInputCallback
{
public:
    // Runs on the input's thread. The bytes are copied because the message belongs to the caller,
    // and the lock is released before the notify so that the woken thread doesn't have to wait for
    // it.
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        const auto* data = message.getRawData();
        {
            const std::lock_guard<std::mutex> guard(lock);
            queue.push_back({(juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0,
                             {data, data + message.getRawDataSize()}});
        }
        wake.notify_one();
    }

    /** Waits up to `waitMs` for messages and takes them all. */
    std::deque<Arrival> take(int waitMs)
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate returns at once if messages came in before the wait, and ignores wake-ups
        // without a message. After a timeout the result is an empty queue.
        wake.wait_for(guard, std::chrono::milliseconds(waitMs), [this] { return !queue.empty(); });
        return std::exchange(queue, {});
    }

    // Set when the inbox is built, before the port opens. Both the arrival times and the end of
    // --seconds count from here, so they can be compared directly.
    const double startMs = juce::Time::getMillisecondCounterHiRes();

private:
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Arrival> queue;
};

/** The controls of the mapping's block that send this message, as the editor's select by
    touch finds them. */
juce::StringArray controlsSending(const ParameterBlock::Block& block,
                                  const std::vector<std::uint8_t>& bytes, juce::Array<int>& ids)
{
    juce::StringArray names;
    // Only channel messages, with a status from 0x80 to 0xEF, are matched; an empty message, a
    // stray data byte or a system message yields no names.
    if (bytes.empty() || bytes[0] < 0x80 || bytes[0] >= 0xF0)
        return names;
    // Missing data bytes read as 0, so a two-byte message such as C0 05 is matched as C0 05 00.
    // The mask keeps data bytes within 7 bits.
    const auto byteAt = [&](size_t i) { return i < bytes.size() ? bytes[i] & 0x7F : 0; };
    const juce::MidiMessage message(bytes[0], byteAt(1), byteAt(2));
    for (const int cid : ControlMatcher::controlsSending(block, message))
    {
        // Names and ids grow together, so the id at a position belongs to the name at the same
        // one.
        names.add(controlNames[(size_t)(cid - 1)].label);
        ids.add(cid);
    }
    return names;
}

juce::String hexOf(const std::vector<std::uint8_t>& bytes)
{
    juce::StringArray parts;
    for (auto byte : bytes)
        parts.add(juce::String::toHexString(static_cast<int>(byte)).paddedLeft('0', 2).toUpperCase());
    return parts.joinIntoString(" ");
}

// A null block means that no mapping was given, and the line then names no control. The port
// arrives raw: the text form makes it printable here, the JSON form leaves that to toJson.
juce::String line(const Arrival& arrival, const juce::String& port,
                  const ParameterBlock::Block* block, bool json)
{
    const auto meaning = MessageWords::describe(arrival.bytes);
    juce::Array<int> ids;
    const auto controls =
        block != nullptr ? controlsSending(*block, arrival.bytes, ids) : juce::StringArray();

    if (json)
    {
        auto* object = new juce::DynamicObject();
        // Rounds to whole milliseconds, as the text form's three decimals do: 1.23456 becomes
        // 1.235.
        object->setProperty("time", std::round(arrival.seconds * 1000.0) / 1000.0);
        object->setProperty("port", port);
        object->setProperty("bytes", hexOf(arrival.bytes));
        object->setProperty("type", meaning.type);
        // Keys that mean nothing for a message are left out: a channel of 0 and a data value below
        // 0 stand for none, and sysex and system messages have no value.
        if (meaning.channel > 0)
            object->setProperty("channel", meaning.channel);
        if (meaning.type != "sysex" && meaning.type != "system")
            object->setProperty("value", meaning.value);
        if (meaning.valueName.isNotEmpty())
            object->setProperty("valueName", meaning.valueName);
        if (meaning.data >= 0)
            object->setProperty("data", meaning.data);
        object->setProperty("text", meaning.text);
        if (!controls.isEmpty())
        {
            // Several controls may send the same message. The id is that of the first alone, while
            // the names are all given, joined by "or".
            object->setProperty("id", ids[0]);
            object->setProperty("control", controls.joinIntoString(" or "));
        }
        // The one-line layout keeps one message to one line of output, so a reader can take the
        // stream line by line.
        return toJson(juce::var(object), true) + "\n";
    }

    // Pads the time to eight characters so that the columns line up: 12.345 gets two spaces in
    // front.
    auto text = juce::String(arrival.seconds, 3).paddedLeft(' ', 8) + "  " +
                OutsideText::printable(port).quoted() + "  " + hexOf(arrival.bytes) + "  ";
    if (meaning.channel > 0)
        text << "channel " << meaning.channel << "  ";
    text << meaning.text;
    if (!controls.isEmpty())
        text << "  <- " << controls.joinIntoString(" or ");
    return text + "\n";
}

/** A whole number or a number of seconds above 0, or why not. */
juce::String readLimit(const ParsedCommand& command, const juce::String& option, bool whole,
                       double& limit)
{
    // A missing option leaves the limit as it was, and runMonitor starts it at 0, which means no
    // limit. The empty string returned here stands for success.
    if (!command.has(option))
        return {};
    const auto text = command.get(option).trim();
    // The character set shuts out signs and exponents, so "-1" and "1e3" are refused, and the two
    // index searches agree only if there is at most one point. "1.5" passes for --seconds but not
    // for --count. A lone "." gets through here but reads as 0 and is refused below.
    const bool number = text.isNotEmpty() && text.length() < 12 &&
                        text.containsOnly(whole ? "0123456789" : "0123456789.") &&
                        text.indexOfChar('.') == text.lastIndexOfChar('.');
    limit = text.getDoubleValue();
    if (!number || limit <= 0)
        return option + " must be " + (whole ? "a whole number" : "a number of seconds") +
               " above 0 (not '" + command.get(option) + "')";
    return {};
}
} // namespace

int runMonitor(const ParsedCommand& command, CommandContext& context)
{
    // Both limits are checked before a file is read or a port opened, and 0 stays as the mark for
    // no limit.
    double count = 0, seconds = 0;
    for (const auto& problem : {readLimit(command, "--count", true, count),
                                readLimit(command, "--seconds", false, seconds)})
        if (problem.isNotEmpty())
            return reportUsageError(command, problem);

    // The block of the mapping whose controls name the messages, loaded as 'plim show'
    // loads it.
    std::optional<ParameterBlock::Block> mapping;
    if (command.has("--mapping"))
    {
        const auto path = command.get("--mapping");
        DeviceState state;
        if (const auto loaded = state.openFile(fileFromArgument(path)); loaded.failed())
            return reportFailure(command,
                                 loaded.getErrorMessage() + ": " + OutsideText::printable(path));
        // The block is copied out because the state ends with this scope.
        mapping = state.getMapping().getBlock();
    }

    auto& ports = context.ports();
    if (const auto reason = ports.getUnavailableReason(); reason.isNotEmpty())
        return reportFailure(command, reason);
    const auto inputs = ports.getInputNames();
    auto port = command.get("--port");
    if (port.isEmpty())
    {
        // Without --port the first controller port found is taken, even if there are several; a
        // port named by the user only has to be among the inputs.
        port = korvo::PortNames::controllerPorts(inputs)[0];
        if (port.isEmpty())
            return reportFailure(command, "No controller input port found: connect the "
                                          "controller or name a port with --port");
    }
    else if (!inputs.contains(port))
    {
        return reportFailure(command, OutsideText::printable(port) + ": device does not exist");
    }

    // Ctrl-C (or SIGTERM) ends the monitor as its count or time would; read between waits.
    const Interrupts::Recording interrupts{Interrupts::Signal::interrupt,
                                           Interrupts::Signal::terminate};
    // Must be declared before the input: locals go in reverse order, so the input that calls into
    // the inbox is gone before the inbox is.
    Inbox inbox;
    auto input = ports.openInput(port, inbox);
    if (input == nullptr)
        return reportFailure(command, MidiPorts::couldNotOpen(OutsideText::printable(port)));
    input->start();

    const bool json = command.get("--format") == "json";
    // Left out for JSON, so that the output there holds nothing but message objects.
    if (!json)
        Console::out("Listening on " + OutsideText::printable(port).quoted() +
                     " (Ctrl-C ends)...\n");

    const auto* report = mapping ? &*mapping : nullptr;
    const double endMs = inbox.startMs + seconds * 1000.0;
    int shown = 0;
    while (!interrupts.pending())
    {
        int waitMs = 50; // how often the interrupt flag is read
        if (seconds > 0)
        {
            const double left = endMs - juce::Time::getMillisecondCounterHiRes();
            if (left <= 0)
                break;
            // Shortens the last wait so that the monitor ends close to its time: with 300 ms left
            // it waits 50, with 12.3 left it waits 13. Rounding up and the minimum of 1 keep it
            // from spinning on waits of 0.
            waitMs = juce::jmin(waitMs, juce::jmax(1, static_cast<int>(std::ceil(left))));
        }
        for (const auto& arrival : inbox.take(waitMs))
        {
            // A message can come in after the limit while the wait is still running; its own time
            // decides, so it is not shown.
            if (seconds > 0 && arrival.seconds > seconds)
                break;
            Console::out(line(arrival, port, report, json));
            // Without --count the counter isn't touched and stays 0. This break leaves only the
            // loop over the batch, dropping its remaining messages, so the test is repeated below
            // to end the outer loop.
            if (count > 0 && ++shown >= count)
                break;
        }
        if (count > 0 && shown >= count)
            break;
    }
    // Reaching the count, running out of time and being interrupted all end here, so each of them
    // counts as success.
    input->stop();
    return ExitCode::success;
}
} // namespace Cli
