// The wire format of the firmware upgrader: the upgrade-mode request, the 17-byte
// command frames, the 530-byte write frames, the nibble messages that carry them
// and the device's replies. Pure functions only: bytes in, messages out.
#pragma once

#include "midi/NibbleFraming.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvo
{

//==============================================================================
// Message templates

/** The 9-byte upgrade-mode request; bytes 3 and 4 take the split upgrade identifier. */
inline constexpr std::array<std::uint8_t, 9> firmwareUpgradeRequest{0xF0, 0x1D, 0x03, 0x00, 0x5E,
                                                                    0x00, 0x7F, 0x7F, 0xF7};
/** The 8-byte form, which products 26 and 81 (and 101 to 104, a second time) receive. */
inline constexpr std::array<std::uint8_t, 8> firmwareUpgradeRequest8{0xF0, 0x1D, 0x03, 0x00,
                                                                     0x5E, 0x55, 0x7F, 0xF7};

inline constexpr int commandFrameSize = 17;
inline constexpr int blockSize = 512;
inline constexpr int writeFrameSize = commandFrameSize + blockSize + 1; // 530

using CommandFrame = std::array<std::uint8_t, commandFrameSize>;
using WriteFrame = std::array<std::uint8_t, writeFrameSize>;

/** Command codes (byte 14), which the device's reply echoes as its note number. */
enum class Command : std::uint8_t
{
    erase = 0x00,
    write = 0x01,
    reset = 0x02,
    connect = 0x7F
};

/** Command frames with the checksum byte (16) still zero. */
inline constexpr CommandFrame midiConnect{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                                          0x55, 0x1D, 0x03, 0x00, 0x49, 0x7F, 0x00, 0x00};
inline constexpr CommandFrame midiErase{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                                        0x55, 0x1D, 0x03, 0x00, 0x49, 0x00, 0x70, 0x00};
inline constexpr CommandFrame midiWrite{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                                        0x55, 0x1D, 0x03, 0x00, 0x49, 0x01, 0x00, 0x00};
inline constexpr CommandFrame midiReset{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                                        0x55, 0x1D, 0x03, 0x00, 0x49, 0x02, 0x00, 0x00};

/** Erase parameter by product identifier (0..199): 0x71 for 94, 130, 182, 183, else 0x70. */
extern const std::array<std::uint8_t, 200> erase15;

/** The erase parameter of a product; 0x70 for identifiers the table does not cover. */
std::uint8_t eraseParameterFor(int pid) noexcept;

//==============================================================================
// Upgrade-mode request

/** The 9-byte request that switches product `pid` into its upgrade mode. */
juce::MidiMessage makeFirmwareUpgradeRequest(int pid);

/** A request of `length` bytes: the 8-byte template for length <= 8, else the 9-byte one.
    Lengths outside 1..9 are clamped into that range. */
juce::MidiMessage makeFirmwareUpgradeRequestOfLength(int pid, int length);

/** Whether the product sends the 8-byte form, the 9-byte form, or the 9-byte form followed
    by a second, 8-byte request. */
struct RequestForms
{
    bool nineByte = true;
    bool eightByte = false;
};
RequestForms requestFormsFor(int pid) noexcept;

//==============================================================================
// Frames

/** Sum of the first `count` bytes, modulo 256. */
std::uint8_t byteSum(const std::uint8_t* data, std::size_t count) noexcept;

CommandFrame makeConnectFrame() noexcept;
CommandFrame makeEraseFrame(int pid) noexcept;
CommandFrame makeResetFrame() noexcept;

/** The write frame for one block: image bytes from `offset` on; past the end of the image the
    block is filled with 0xFF, the value of erased flash. */
WriteFrame makeWriteFrame(int blockNumber, const std::uint8_t* image, std::size_t imageSize,
                          std::size_t offset) noexcept;

//==============================================================================
// Messages

// The marker and the nibble messages themselves: midi/NibbleFraming.h.

/** Marker, then one nibble message per byte. */
std::vector<juce::MidiMessage> commandFrameMessages(const CommandFrame& frame);
/** Marker, the 17 header bytes, marker again, then the 513 bytes of data and checksum. */
std::vector<juce::MidiMessage> writeFrameMessages(const WriteFrame& frame);

//==============================================================================
// Decoding

/** What a message from the device in upgrade mode means to the uploader. */
enum class Reply
{
    none,
    connectAck,
    eraseAck,
    writeAck,
    resetAck,
    powerCycleNeeded
};

/** Reads the first three raw bytes: 0x9F with velocity 127 asks for a power cycle whatever the
    note; otherwise the note names the phase answered. Shorter messages mean nothing. */
Reply classifyReply(const std::uint8_t* data, int size) noexcept;

/** The reply a device sends for a command: 0x9F, the command's code, `velocity`. */
juce::MidiMessage replyMessage(Command command, std::uint8_t velocity = 0);

} // namespace korvo
