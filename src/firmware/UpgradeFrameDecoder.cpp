// Frame reassembly and format checks for traffic to a device in upgrade mode.
#include "firmware/UpgradeFrameDecoder.h"

#include <algorithm>

namespace korvo
{

void UpgradeFrameDecoder::reset() noexcept
{
    state = State::idle;
    count = 0;
}

// Back in idle, the rest of a broken frame is reported message by message as outside a frame,
// until the next marker.
UpgradeFrameDecoder::Status UpgradeFrameDecoder::fail(const char* why) noexcept
{
    lastFault = why;
    state = State::idle;
    count = 0;
    return Status::fault;
}

UpgradeFrameDecoder::Status UpgradeFrameDecoder::feed(const std::uint8_t* data, int size) noexcept
{
    if (isMarker(data, size))
    {
        switch (state)
        {
        case State::idle:
            state = State::header;
            count = 0;
            return Status::pending;
        case State::dataMarker:
            // The count is kept, so the data bytes are stored right behind the header and the
            // checksum can cover both.
            state = State::data;
            return Status::pending;
        case State::header:
        case State::data:
            // A new frame begins before this one ended: report it, then start afresh.
            fail("frame cut short by a marker");
            state = State::header;
            return Status::fault;
        }
    }

    if (state == State::idle)
        return fail("message outside a frame");
    if (state == State::dataMarker)
        return fail("no marker before the data of a write frame");

    // A byte takes one whole message, and a negative result means that the message carries none.
    const int byte = decodeNibble(data, size);
    if (byte < 0)
        return fail("not a nibble message inside a frame");

    // Stays within the buffer because the count is checked after every byte: the header stops at
    // commandFrameSize and the data at writeFrameSize.
    buffer[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(byte);

    if (state == State::header && count == commandFrameSize)
        return headerComplete();

    if (state == State::data && count == writeFrameSize)
    {
        state = State::idle;
        // The last byte must equal the sum over all the bytes before it, header included.
        if (byteSum(buffer.data(), writeFrameSize - 1) != buffer[writeFrameSize - 1])
            return fail("bad write frame checksum");
        return Status::frame;
    }
    return Status::pending;
}

UpgradeFrameDecoder::Status UpgradeFrameDecoder::headerComplete() noexcept
{
    // Bytes 0-13 are the same in every frame: preamble and fixed header.
    if (!std::equal(buffer.begin(), buffer.begin() + 14, midiConnect.begin()))
        return fail("bad frame header");

    switch (buffer[14])
    {
    case static_cast<std::uint8_t>(Command::write):
        // In a write frame this place holds a zero instead of a checksum, which comes only at the
        // end of the data.
        if (buffer[16] != 0x00)
            return fail("byte 16 of a write frame is not zero");
        state = State::dataMarker;
        return Status::pending;
    case static_cast<std::uint8_t>(Command::connect):
    case static_cast<std::uint8_t>(Command::reset):
        if (buffer[15] != 0x00)
            return fail("bad command parameter");
        break;
    // The parameter is passed on unchecked, since the right value depends on the product; the
    // emulated product compares it with the one for its own identifier.
    case static_cast<std::uint8_t>(Command::erase):
        break;
    default:
        return fail("unknown command");
    }

    state = State::idle;
    // In the short frames byte 16 is the checksum over bytes 0 to 15.
    if (byteSum(buffer.data(), 16) != buffer[16])
        return fail("bad command frame checksum");
    return Status::frame;
}

} // namespace korvo
