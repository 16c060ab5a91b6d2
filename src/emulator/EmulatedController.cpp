// The controller's side of the mapping transfer: marker, start message with the product
// identifier, 36 note-on messages each carrying one block byte as two nibbles, marker, end.
#include "emulator/EmulatedController.h"

#include "midi/NibbleFraming.h"

namespace
{
constexpr int startSize = 9;
using korvo::isMarker;

// Testing the size first keeps the reads inside the message; the other checks here do the same.
bool isEnd(const std::uint8_t* b, int size)
{
    return size == 3 && b[0] == 0x9E && b[1] == 0x7F && b[2] == 0x7F;
}

bool hasMakerHeader(const std::uint8_t* b, int size)
{
    return size >= 3 && b[0] == 0xF0 && b[1] == 0x1D && b[2] == 0x03;
}

// The request that switches a product into firmware-upgrade mode also follows a marker; it
// is no mapping transfer, and answering it is the upgrade-mode emulation's business.
bool isUpgradeRequest(const std::uint8_t* b, int size)
{
    if (!hasMakerHeader(b, size))
        return false;
    if (size == 9)
        return b[5] == 0x00 && b[6] == 0x7F && b[7] == 0x7F && b[8] == 0xF7;
    return size == 8 && b[5] == 0x55 && b[6] == 0x7F && b[7] == 0xF7;
}

// What is wrong with a start message, or an empty text.
juce::String startProblem(const std::uint8_t* b, int size)
{
    if (size != startSize)
        return "the start message has " + juce::String(size) + " bytes instead of 9";
    if (!hasMakerHeader(b, size))
        return "the start message does not begin F0 1D 03";
    if (b[3] > 0x7F || b[4] > 0x7F)
        return "the product identifier bytes are not 7-bit";
    if (b[5] != 0x00 || b[6] != 0x00)
        return "start message bytes 6 and 7 are not 00 00";
    if (b[7] != 0x7F || b[8] != 0xF7)
        return "the start message does not end 7F F7";
    return {};
}

juce::String dataProblem(const std::uint8_t* b, int size)
{
    if (size != 3)
        return "a block byte message has " + juce::String(size) + " bytes instead of 3";
    if (b[0] != 0x9F)
        return "a block byte message is not a note-on on channel 16 (9F)";
    // Each value carries four bits only; a larger high value would lose bits when the two are
    // joined into one byte.
    if (b[1] > 0x0F)
        return "the high nibble " + juce::String(b[1]) + " is above 15";
    if (b[2] > 0x0F)
        return "the low nibble " + juce::String(b[2]) + " is above 15";
    return {};
}

// Shows at most 12 bytes, then " ...", so that a long system exclusive message does not swamp the
// fault text.
juce::String hexOf(const std::uint8_t* b, int size)
{
    constexpr int shown = 12;
    juce::String text;
    for (int i = 0; i < std::min(size, shown); ++i)
        text << (i > 0 ? " " : "")
             << juce::String::toHexString(b[i]).paddedLeft('0', 2).toUpperCase();
    if (size > shown)
        text << " ...";
    return text;
}
} // namespace

bool EmulatedController::emulates(const juce::String& portName)
{
    return korvo::isServedPid(korvo::Product::fromDeviceName(portName));
}

EmulatedController::EmulatedController(const juce::String& portName)
    : product(korvo::Product::fromDeviceName(portName))
{
}

// The port name is not needed, as one object follows a single transfer. The lock covers the whole
// step, so the getters never see a transfer half recorded.
void EmulatedController::receive(const juce::String&, const juce::MidiMessage& message)
{
    // Raw bytes: JUCE calls a note-on with velocity 0 a note-off, but here it carries data.
    const std::lock_guard<std::mutex> guard(lock);
    handle(message.getRawData(), message.getRawDataSize());
}

// Moves the transfer on by one message; the caller must hold `lock`. A full transfer is 40
// messages: marker 1, start 2, block bytes 3 to 38, marker 39, end 40. `position` keeps that count
// for the fault texts.
void EmulatedController::handle(const std::uint8_t* b, int size)
{
    switch (stage)
    {
    case Stage::idle:
        // Set rather than incremented, so each transfer counts from 1 whatever the previous one
        // left behind.
        position = 1;
        if (isMarker(b, size))
            stage = Stage::start;
        else
            fail("expected the marker 8F 7F 7F", b, size, false);
        return;

    case Stage::start:
    case Stage::faultedStart:
    {
        const bool recovering = stage == Stage::faultedStart;
        position = 2;
        // Back to idle without a fault, since the marker belonged to the upgrade request. While
        // recovering this is not asked, and such a request leads back to waiting for a marker.
        if (!recovering && isUpgradeRequest(b, size))
        {
            stage = Stage::idle;
            return;
        }
        const auto problem = startProblem(b, size);
        if (problem.isEmpty())
        {
            // Joins two 7-bit halves: 00 6C gives 108 and 01 00 gives 128. It stays provisional
            // until the end message arrives.
            incomingPid = (b[3] << 7) | b[4];
            stage = Stage::data;
        }
        else if (recovering)
            stage = isMarker(b, size) ? Stage::faultedStart : Stage::faulted;
        else
            fail(problem, b, size, isMarker(b, size));
        return;
    }

    case Stage::data:
    {
        // Taken before the increment: the first block byte arrives with `position` at 2 and gets
        // index 0, the last with 37 and gets 35. The index therefore stays inside `incoming`.
        const int index = position - 2; // block bytes received so far
        position += 1;
        const auto problem = dataProblem(b, size);
        if (problem.isNotEmpty())
        {
            fail(problem, b, size, isMarker(b, size));
            return;
        }
        // 9F 03 0A stores 3A: the first nibble is the high one.
        incoming[static_cast<size_t>(index)] = static_cast<std::uint8_t>((b[1] << 4) | b[2]);
        if (index + 1 == blockSize)
            stage = Stage::closingMark;
        return;
    }

    case Stage::closingMark:
        position += 1;
        if (isMarker(b, size))
            stage = Stage::end;
        else
            fail("expected the marker 8F 7F 7F after 36 block bytes", b, size, false);
        return;

    case Stage::end:
        position += 1;
        if (!isEnd(b, size))
        {
            fail("expected the end message 9E 7F 7F", b, size, isMarker(b, size));
            return;
        }
        // Results are published only now, so a transfer that breaks off leaves the previous block,
        // identifier and count in place.
        lastBlock = incoming;
        lastPid = incomingPid;
        ++completed;
        stage = Stage::idle;
        return;

    case Stage::faulted:
        if (isMarker(b, size))
            stage = Stage::faultedStart;
        return;
    }
}

// Keeps the first fault only, since later ones are often just its consequences, but always changes
// the stage. Needs `lock` held and `position` already counting the offending message.
void EmulatedController::fail(const juce::String& what, const std::uint8_t* b, int size,
                              bool isMarkerMessage)
{
    if (!firstFault)
        firstFault = Fault{position, "message " + juce::String(position) + ": " + what + " (got " +
                                         hexOf(b, size) + ")"};
    // A marker where it does not belong may open a fresh transfer.
    stage = isMarkerMessage ? Stage::faultedStart : Stage::faulted;
}

std::optional<EmulatedController::Block> EmulatedController::getLastBlock() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return lastBlock;
}

std::optional<int> EmulatedController::getLastProductId() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return lastPid;
}

int EmulatedController::getCompletedTransfers() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return completed;
}

std::optional<EmulatedController::Fault> EmulatedController::getFirstFault() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return firstFault;
}

// `incoming` and `incomingPid` may keep old values, because a new transfer overwrites both
// completely before they can be published.
void EmulatedController::clear()
{
    const std::lock_guard<std::mutex> guard(lock);
    stage = Stage::idle;
    position = 0;
    lastBlock.reset();
    lastPid.reset();
    completed = 0;
    firstFault.reset();
}
