// Arbitrary bytes as MIDI: as replies to the upload engine's reply recognition, as traffic
// to the frame decoder, and as messages to an emulated product in upgrade mode. None of
// them may crash or read outside the bytes given.
#include "emulator/EmulatedUpgradeProduct.h"
#include "firmware/UpgradeFrameDecoder.h"
#include "firmware/UploadEngine.h"
#include "midi/VirtualMidi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
struct NullOwner : korvo::UploadOwner
{
    void setHeading(const juce::String&) override {}
    void setPartialProgress(int, int) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static NullOwner owner;
    static VirtualMidiHub noPorts;
    static korvo::UploadEngine engine(noPorts, owner, 108);
    engine.resetStatusBits();

    korvo::UpgradeFrameDecoder decoder;
    // No hub behind it: the product decodes and answers into nothing.
    auto product = std::make_shared<EmulatedUpgradeProduct>(std::weak_ptr<VirtualMidiHub>{},
                                                            "Quilla 3 mini", 108);
    product->receive("Quilla 3 mini", korvo::makeFirmwareUpgradeRequest(108));

    // Each message: one length byte (0..4 bytes follow, cut at the end of the input), then
    // its bytes, copied so that reading past them is caught.
    std::size_t position = 0;
    while (position < size)
    {
        const std::size_t wanted = data[position++] % 5;
        const std::size_t length = std::min(wanted, size - position);
        const std::vector<std::uint8_t> message(data + position, data + position + length);
        position += length;

        engine.handleReplyBytes(message.data(), static_cast<int>(message.size()));
        decoder.feed(message.data(), static_cast<int>(message.size()));

        // The product receives what JUCE can hold as a message: a status byte first and the
        // length it calls for (system messages of any length).
        if (!message.empty() &&
            (message[0] >= 0xF0 ||
             (message[0] >= 0x80 && juce::MidiMessage::getMessageLengthFromFirstByte(message[0]) ==
                                        static_cast<int>(message.size()))))
            product->receive(EmulatedUpgradeProduct::upgradePortName,
                             juce::MidiMessage(message.data(), static_cast<int>(message.size())));
    }
    (void)engine.getStatusBits();
    return 0;
}
