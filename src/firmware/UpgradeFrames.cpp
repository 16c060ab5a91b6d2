// Building and reading the firmware upgrader's requests, frames and replies.
#include "firmware/UpgradeFrames.h"

#include "catalogue/Product.h"

#include <algorithm>
#include <cstring>

namespace korvo
{

// The lambda runs once, so a const table can be filled in two steps: 0x70 everywhere, then the
// four exceptions. Static initialisers in other files must not count on it being filled yet.
const std::array<std::uint8_t, 200> erase15 = []
{
    std::array<std::uint8_t, 200> table{};
    table.fill(0x70);
    for (int pid : {94, 130, 182, 183})
        table[static_cast<std::size_t>(pid)] = 0x71;
    return table;
}();

std::uint8_t eraseParameterFor(int pid) noexcept
{
    // The sign is tested before the cast, which would turn -1 into a huge index; 200 is already
    // outside, since the last index is 199.
    if (pid < 0 || pid >= static_cast<int>(erase15.size()))
        return 0x70;
    return erase15[static_cast<std::size_t>(pid)];
}

//==============================================================================
juce::MidiMessage makeFirmwareUpgradeRequestOfLength(int pid, int length)
{
    // Keeps both copies below within the 9-byte buffer. A length below 5 cuts off part or all of
    // the identifier, and one below 8 the closing 0xF7: a length of 4 sends F0 1D 03 and the
    // identifier's high half.
    length = std::clamp(length, 1, static_cast<int>(firmwareUpgradeRequest.size()));

    std::array<std::uint8_t, 9> bytes{};
    if (length <= static_cast<int>(firmwareUpgradeRequest8.size()))
        std::memcpy(bytes.data(), firmwareUpgradeRequest8.data(), static_cast<std::size_t>(length));
    else
        std::memcpy(bytes.data(), firmwareUpgradeRequest.data(), static_cast<std::size_t>(length));

    const int upgradePid = upgradeRequestPid(pid);
    // SysEx data bytes must stay below 0x80, so the identifier travels as two 7-bit halves, high
    // half first: 200 becomes 0x01 and 0x48.
    bytes[3] = static_cast<std::uint8_t>((upgradePid >> 7) & 0x7F);
    bytes[4] = static_cast<std::uint8_t>(upgradePid & 0x7F);
    return juce::MidiMessage(bytes.data(), length);
}

juce::MidiMessage makeFirmwareUpgradeRequest(int pid)
{
    return makeFirmwareUpgradeRequestOfLength(pid, static_cast<int>(firmwareUpgradeRequest.size()));
}

RequestForms requestFormsFor(int pid) noexcept
{
    if (pid == Product::Ostrels || pid == Product::ZDeck)
        return {false, true};
    // Both flags true means two requests in a row, the 9-byte one first; sendUpgradeModeRequest()
    // reads them that way.
    if (pid >= Product::Quilla3 && pid <= Product::Quilla6)
        return {true, true};
    return {true, false};
}

//==============================================================================
std::uint8_t byteSum(const std::uint8_t* data, std::size_t count) noexcept
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += data[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

namespace
{
CommandFrame withChecksum(CommandFrame frame) noexcept
{
    // The sum covers bytes 0 to 15 and leaves out its own place, so this must come after every
    // other change to the frame. The connect frame's bytes add up to 1082, which leaves 58 (0x3A).
    frame[16] = byteSum(frame.data(), 16);
    return frame;
}
} // namespace

CommandFrame makeConnectFrame() noexcept
{
    return withChecksum(midiConnect);
}

CommandFrame makeEraseFrame(int pid) noexcept
{
    auto frame = midiErase;
    frame[15] = eraseParameterFor(pid);
    return withChecksum(frame);
}

CommandFrame makeResetFrame() noexcept
{
    return withChecksum(midiReset);
}

WriteFrame makeWriteFrame(int blockNumber, const std::uint8_t* image, std::size_t imageSize,
                          std::size_t offset) noexcept
{
    // Starts uninitialised; the steps below must cover all of it: the template bytes 0 to 16, the
    // fill 17 to 528, the checksum 529.
    WriteFrame frame;
    std::copy(midiWrite.begin(), midiWrite.end(), frame.begin());
    // The number wraps at 8 bits: block 256 is sent as 0 again.
    frame[15] = static_cast<std::uint8_t>(blockNumber & 0xFF);
    frame[16] = 0x00;

    auto* data = frame.data() + commandFrameSize;
    std::fill(data, data + blockSize, std::uint8_t{0xFF});
    // Also guards the subtraction below: for an offset past the end, imageSize - offset would wrap
    // to a huge count.
    if (image != nullptr && offset < imageSize)
    {
        // For an image of 1000 bytes, offset 512 copies 488 bytes and leaves the last 24 at 0xFF.
        const auto count = std::min<std::size_t>(blockSize, imageSize - offset);
        std::memcpy(data, image + offset, count);
    }

    // Must come last: unlike a command frame's, this checksum covers header and data together, and
    // byte 16 stays zero.
    frame[writeFrameSize - 1] = byteSum(frame.data(), writeFrameSize - 1);
    return frame;
}

//==============================================================================
std::vector<juce::MidiMessage> commandFrameMessages(const CommandFrame& frame)
{
    std::vector<juce::MidiMessage> messages;
    messages.reserve(1 + frame.size());
    messages.push_back(markerMessage());
    for (auto byte : frame)
        messages.push_back(nibbleMessage(byte));
    return messages;
}

std::vector<juce::MidiMessage> writeFrameMessages(const WriteFrame& frame)
{
    std::vector<juce::MidiMessage> messages;
    messages.reserve(2 + frame.size());
    messages.push_back(markerMessage());
    for (int i = 0; i < commandFrameSize; ++i)
        messages.push_back(nibbleMessage(frame[static_cast<std::size_t>(i)]));
    messages.push_back(markerMessage());
    for (int i = commandFrameSize; i < writeFrameSize; ++i)
        messages.push_back(nibbleMessage(frame[static_cast<std::size_t>(i)]));
    return messages;
}

//==============================================================================
Reply classifyReply(const std::uint8_t* data, int size) noexcept
{
    if (data == nullptr || size < 3 || data[0] != 0x9F)
        return Reply::none;
    // Tested before the note, so 9F 7F 7F is a power cycle request, while 9F 7F 00 acknowledges
    // the connect.
    if (data[2] == 127)
        return Reply::powerCycleNeeded;
    switch (data[1])
    {
    case static_cast<std::uint8_t>(Command::connect):
        return Reply::connectAck;
    case static_cast<std::uint8_t>(Command::erase):
        return Reply::eraseAck;
    case static_cast<std::uint8_t>(Command::write):
        return Reply::writeAck;
    case static_cast<std::uint8_t>(Command::reset):
        return Reply::resetAck;
    default:
        return Reply::none;
    }
}

juce::MidiMessage replyMessage(Command command, std::uint8_t velocity)
{
    // The mask keeps the velocity a valid data byte; 0xFF becomes 127, which classifyReply() reads
    // as the power cycle request.
    const std::uint8_t bytes[] = {0x9F, static_cast<std::uint8_t>(command),
                                  static_cast<std::uint8_t>(velocity & 0x7F)};
    return juce::MidiMessage(bytes, 3);
}

} // namespace korvo
