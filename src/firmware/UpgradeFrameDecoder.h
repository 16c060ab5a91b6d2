// Reassembles the frames a device in upgrade mode receives, one MIDI message at a
// time, and checks their form: markers, nibble messages, header, checksums. The
// emulated product and the tests read the uploader's traffic through it.
#pragma once

#include "firmware/UpgradeFrames.h"

#include <array>
#include <cstdint>

namespace korvo
{

class UpgradeFrameDecoder
{
public:
    enum class Status
    {
        pending, // the message was taken; no frame is complete yet
        frame,   // a well-formed frame is complete: see frame()
        fault    // the message broke the format: see fault(); the partial frame is dropped
    };

    /** Feeds one message's raw bytes. */
    Status feed(const std::uint8_t* data, int size) noexcept;
    Status feed(const juce::MidiMessage& message) noexcept
    {
        return feed(message.getRawData(), message.getRawDataSize());
    }

    /** The last complete frame: 17 bytes for connect, erase and reset, 530 for write. */
    const std::uint8_t* frameBytes() const noexcept { return buffer.data(); }
    int frameSize() const noexcept { return count; }
    Command command() const noexcept { return static_cast<Command>(buffer[14]); }
    std::uint8_t parameter() const noexcept { return buffer[15]; }
    /** The 512 data bytes of the last write frame. */
    const std::uint8_t* blockData() const noexcept { return buffer.data() + commandFrameSize; }

    /** Why the last message was a fault. */
    const char* fault() const noexcept { return lastFault; }

    void reset() noexcept;

private:
    enum class State
    {
        idle,
        header,
        dataMarker,
        data
    };

    Status fail(const char* why) noexcept;
    Status headerComplete() noexcept;

    State state = State::idle;
    std::array<std::uint8_t, writeFrameSize> buffer{};
    int count = 0;
    const char* lastFault = "";
};

} // namespace korvo
