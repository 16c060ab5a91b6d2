// Reading and playing device scripts.
#include "emulator/DeviceScript.h"

#include "base/OutsideText.h"
#include "emulator/EmulatedDevices.h"

#include <algorithm>

namespace DeviceScript
{
namespace
{
// Captured when the program is loaded, before main() runs.
const Clock::time_point loadedAt = Clock::now();

// Accepts digits only, so a sign or a decimal point is refused. The limit of nine digits keeps the
// largest value, 999999999, inside an int.
bool readTime(const juce::String& token, int& ms)
{
    if (token.isEmpty() || !token.containsOnly("0123456789") || token.length() > 9)
        return false;
    ms = token.getIntValue();
    return true;
}

// Exactly two digits are needed: "7F" gives 127, while "7" and "0x7F" are refused. On failure
// `byte` is left alone.
bool readByte(const juce::String& token, std::uint8_t& byte)
{
    if (token.length() != 2 || !token.containsOnly("0123456789abcdefABCDEF"))
        return false;
    byte = static_cast<std::uint8_t>(token.getHexValue32());
    return true;
}

// Empty when the bytes make one whole MIDI message, else why not.
juce::String messageProblem(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return "no message bytes";
    if (bytes.front() < 0x80)
        return "the message does not start with a status byte";
    if (bytes.front() == 0xF0)
    {
        // Size is tested together with the last byte so that a lone F0 fails here. F0 F7 with
        // nothing between passes.
        if (bytes.size() < 2 || bytes.back() != 0xF7)
            return "a system exclusive message must end with F7";
        for (size_t i = 1; i + 1 < bytes.size(); ++i)
            if (bytes[i] >= 0x80)
                return "a system exclusive message holds a byte above 7F";
        return {};
    }
    if (bytes.front() == 0xF7)
        return "F7 only ends a system exclusive message";
    // JUCE's length lookup expects a status byte other than F0 and F7, so the checks above must
    // come first. For B0 01 40 it gives 3, which matches; B0 01 would be reported as needing 3
    // bytes, not 2.
    const auto length = juce::MidiMessage::getMessageLengthFromFirstByte(bytes.front());
    if (static_cast<int>(bytes.size()) != length)
        return "this message takes " + juce::String(length) + " bytes, not " +
               juce::String(static_cast<int>(bytes.size()));
    for (size_t i = 1; i < bytes.size(); ++i)
        if (bytes[i] >= 0x80)
            return "a data byte is above 7F";
    return {};
}

// Why a line cannot be read; empty when `event` holds it.
juce::String readLine(juce::String text, Event& event)
{
    juce::String rest = text.trim();
    // Takes the next word off the front of `rest`, ending at a blank or tab, and drops the blanks
    // after it. Each call moves on, so the calls must follow the order of the line. At the end of
    // the line it returns an empty string, which fails as a time and as a keyword.
    auto nextToken = [&rest]
    {
        const auto token = rest.upToFirstOccurrenceOf(" ", false, false)
                               .upToFirstOccurrenceOf("\t", false, false);
        rest = rest.substring(token.length()).trimStart();
        return token;
    };

    if (!readTime(nextToken(), event.atMs))
        return "expected a time in milliseconds first";

    const auto keyword = nextToken();
    if (keyword == "plug")
        event.kind = Event::Kind::plug;
    else if (keyword == "unplug")
        event.kind = Event::Kind::unplug;
    else if (keyword == "in")
        event.kind = Event::Kind::in;
    else
        return "expected plug, unplug or in after the time";

    if (!rest.startsWithChar('"'))
        return "expected a port name in double quotes";
    // The search starts at index 1 to pass over the opening quote. Blanks between the quotes stay
    // part of the name.
    const int closing = rest.indexOfChar(1, '"');
    if (closing < 0)
        return "the port name has no closing quote";
    event.name = rest.substring(1, closing);
    if (event.name.isEmpty())
        return "the port name is empty";
    rest = rest.substring(closing + 1);
    // Refuses text that touches the closing quote, such as "Quilla 4 mini"B0.
    if (rest.isNotEmpty() && !juce::CharacterFunctions::isWhitespace(rest[0]))
        return "expected a blank after the port name";
    rest = rest.trim();

    // The option is checked while reading because apply() ignores the result of addDevice(); a bad
    // one thus stops the script from loading. Only plug needs this, as removeDevice() ignores the
    // option.
    if (event.kind == Event::Kind::plug)
        if (const auto problem = EmulatedDevices::optionProblem(event.name); problem.isNotEmpty())
            return problem;

    event.bytes.clear();
    if (event.kind != Event::Kind::in)
        return rest.isEmpty() ? juce::String() : "unexpected text after the port name";

    // Runs of blanks yield empty tokens, which the loop skips. If no bytes follow the name,
    // messageProblem() reports that.
    for (const auto& token : juce::StringArray::fromTokens(rest, " \t", ""))
    {
        if (token.isEmpty())
            continue;
        std::uint8_t byte = 0;
        if (!readByte(token, byte))
            return "'" + token + "' is not a byte in two hex digits";
        event.bytes.push_back(byte);
    }
    return messageProblem(event.bytes);
}
} // namespace

// Events collect in a local list that replaces `events` only on success, so a failed parse leaves
// the caller's list as it was. An empty script succeeds with no events.
juce::Result parse(const juce::String& text, std::vector<Event>& events)
{
    std::vector<Event> read;
    juce::StringArray lines;
    lines.addLines(text);
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = lines[i].upToFirstOccurrenceOf("#", false, false).trim();
        if (line.isEmpty())
            continue;
        Event event;
        // Counted from 1 over all lines, including blank ones and comments, to agree with a text
        // editor.
        event.line = i + 1;
        if (const auto problem = readLine(line, event); problem.isNotEmpty())
            return juce::Result::fail("line " + juce::String(i + 1) + ": " + problem + ": " +
                                      lines[i].trim());
        read.push_back(std::move(event));
    }
    // The sort has to be stable: a plug and an `in` both at 1500 must keep their file order, or
    // the message could be sent before its ports exist.
    std::stable_sort(read.begin(), read.end(),
                     [](const Event& a, const Event& b) { return a.atMs < b.atMs; });
    events = std::move(read);
    return juce::Result::ok();
}

juce::Result load(const juce::File& file, std::vector<Event>& events)
{
    const auto path = file.getFullPathName();
    if (!file.existsAsFile())
        return juce::Result::fail(path + ": file does not exist");
    juce::String text;
    {
        juce::FileInputStream stream(file);
        if (!stream.openedOk())
            return juce::Result::fail(path + ": cannot be read");
        // Port names are UTF-8; bytes that are not read as U+FFFD, as in every name.
        juce::MemoryBlock bytes;
        stream.readIntoMemoryBlock(bytes);
        text = OutsideText::fromUtf8(static_cast<const char*>(bytes.getData()), bytes.getSize());
    }
    if (auto parsed = parse(text, events); parsed.failed())
        return juce::Result::fail(path + " " + parsed.getErrorMessage());
    return juce::Result::ok();
}

Clock::time_point programStart()
{
    return loadedAt;
}

// Runs on whichever thread calls it: the one constructing the Player for events already due, the
// Player's own thread for later ones. The hub must be owned by a shared_ptr, since plug calls
// shared_from_this().
void apply(VirtualMidiHub& hub, const Event& event)
{
    switch (event.kind)
    {
    case Event::Kind::plug:
        EmulatedDevices::addDevice(hub.shared_from_this(), event.name);
        break;
    case Event::Kind::unplug:
        EmulatedDevices::removeDevice(hub, event.name);
        break;
    case Event::Kind::in:
        hub.sendToProgram(event.name,
                          juce::MidiMessage(event.bytes.data(), static_cast<int>(event.bytes.size())));
        break;
    }
}

//==============================================================================
Player::Player(std::weak_ptr<VirtualMidiHub> hubToUse, std::vector<Event> script,
               Clock::time_point startTime)
    : hub(std::move(hubToUse)), events(std::move(script)), start(startTime)
{
    // The thread does not exist yet, so `next` can be advanced here without the lock. The loop
    // ends at the first event still in the future, at the end of the script, or if the hub is
    // gone.
    while (playDue())
        ;
    // Started last, once the due events are done; from here on only this thread touches `next`.
    thread = std::thread([this] { play(); });
}

Player::~Player()
{
    {
        // Set under the lock so that play() cannot test the flag, miss the change and then sleep
        // through the notification.
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    // An event being applied is finished first, so this can block for as long as that event takes.
    thread.join();
}

bool Player::isFinished() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return finished;
}

bool Player::playDue()
{
    if (next >= events.size() ||
        Clock::now() < start + std::chrono::milliseconds(events[next].atMs))
        return false;
    // The shared pointer keeps the hub alive while the event is applied, even if its owner lets go
    // meanwhile.
    auto target = hub.lock();
    if (target == nullptr)
        return false;
    DeviceScript::apply(*target, events[next++]);
    return true;
}

// Sleeps until the next event is due, then plays it, until none are left. `finished` is set only
// on reaching the end; being stopped or losing the hub returns early and leaves it false.
void Player::play()
{
    for (; next < events.size(); )
    {
        {
            std::unique_lock<std::mutex> guard(lock);
            const auto due = start + std::chrono::milliseconds(events[next].atMs);
            // The predicate is tested before the time, so once `stopping` is set no further event
            // is played, even an overdue one. The inner block releases the lock before playDue(),
            // so isFinished() is not held up by a running event.
            if (wake.wait_until(guard, due, [this] { return stopping; }))
                return;
        }
        if (!playDue() && hub.expired())
            return;
    }
    const std::lock_guard<std::mutex> guard(lock);
    finished = true;
}
} // namespace DeviceScript
