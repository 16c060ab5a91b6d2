// What the tests of `plim upgrade` share: the image files they upgrade with, the usual
// call, and the frames the product in upgrade mode received, read from the traffic log.
#pragma once

#include "PlimProcess.h"

#include "firmware/UpgradeFrameDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace UpgradeCalls
{
using Bytes = std::vector<std::uint8_t>;

inline const juce::String upgradePort = "Korvo firmware upgrade";

inline Bytes imageOf(size_t size)
{
    Bytes image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>((i * 37 + (i >> 9)) & 0xFF);
    return image;
}

inline void writeImage(const PlimTests::Workspace& space, const juce::String& name, size_t size)
{
    const auto image = imageOf(size);
    if (size == 0) // (replaceWithData() deletes the file instead)
        ASSERT_TRUE(space.file(name).create());
    else
        ASSERT_TRUE(space.file(name).replaceWithData(image.data(), image.size()));
}

/** plim upgrade of the Quilla 3 mini with quilla_3_mini.bin, without the question. */
inline PlimTests::Call upgradeCall()
{
    PlimTests::Call call;
    call.args = {"upgrade", "--port", "Quilla 3 mini", "--file", "quilla_3_mini.bin", "--yes"};
    return call;
}

struct Frame
{
    korvo::Command command;
    int parameter;
    Bytes data; // the 512 bytes of a write frame
};

/** The frames the product in upgrade mode received, reassembled from the traffic log. */
inline std::vector<Frame> framesReceived(const PlimTests::Workspace& space)
{
    std::vector<Frame> frames;
    korvo::UpgradeFrameDecoder decoder;
    for (const auto& bytes : space.sentTo(upgradePort))
    {
        const auto status = decoder.feed(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_NE(status, korvo::UpgradeFrameDecoder::Status::fault) << decoder.fault();
        if (status != korvo::UpgradeFrameDecoder::Status::frame)
            continue;
        Frame frame{decoder.command(), decoder.parameter(), {}};
        if (frame.command == korvo::Command::write)
            frame.data.assign(decoder.blockData(), decoder.blockData() + korvo::blockSize);
        frames.push_back(std::move(frame));
    }
    return frames;
}
} // namespace UpgradeCalls
