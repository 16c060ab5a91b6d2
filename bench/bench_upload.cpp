// Times one upload of the largest accepted image (63487 bytes, 124 blocks) to an emulated
// product that answers at once, through the virtual MIDI backend, with pacing on, and sets
// it against the floor the protocol itself sets: one 33 ms slice after every block's reply
// plus the 1 ms pause before every second message.
#include "emulator/EmulatedDevices.h"
#include "emulator/EmulatedUpgradeProduct.h"
#include "firmware/UpgradeFrames.h"
#include "firmware/UpgradeModeSignals.h"
#include "firmware/UploadEngine.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
// Empty callbacks, so the measured time holds no display work.
struct QuietOwner : korvo::UploadOwner
{
    void setHeading(const juce::String&) override {}
    void setPartialProgress(int, int) override {}
};

int run()
{
    constexpr int imageSize = 63487;
    // Rounds up, so a short last block counts as a whole one.
    constexpr int blocks = (imageSize + korvo::blockSize - 1) / korvo::blockSize;
    constexpr int commandMessages = 1 + korvo::commandFrameSize;
    constexpr int writeMessages = 2 + korvo::writeFrameSize;
    // Three command frames for the whole upload, plus one write frame for each block.
    constexpr int messages = 3 * commandMessages + blocks * writeMessages;

    auto hub = EmulatedDevices::makeHub({"Quilla 3 mini"});

    auto normal = hub->openOutput("Quilla 3 mini");
    korvo::sendUpgradeModeRequest(*normal, 108);
    // Checked before anything is timed: without a product in upgrade mode there is nothing to
    // measure.
    auto product = hub->findDevice<EmulatedUpgradeProduct>("Quilla 3 mini");
    if (product == nullptr || !product->isInUpgradeMode())
    {
        std::fprintf(stderr, "the emulated product did not enter upgrade mode\n");
        return 1;
    }

    juce::TemporaryFile file(".bin");
    juce::MemoryBlock image(imageSize);
    // The cast keeps the low byte: 11, 48, 85 and so on, repeating after 256 bytes because 37 is
    // odd.
    for (int i = 0; i < imageSize; ++i)
        image[i] = static_cast<char>(i * 37 + 11);
    file.getFile().replaceWithData(image.getData(), image.getSize());

    // Declared before the engine that is given it, so it is destroyed after it.
    QuietOwner owner;
    korvo::UploadEngine engine(*hub, owner, 108, korvo::UploadEngine::defaultSliceMilliseconds,
                               true);
    engine.start(EmulatedUpgradeProduct::upgradePortName);
    engine.loadImage(file.getFile());

    // Only sendImage() is timed; opening the port and loading the file are already done.
    const double start = juce::Time::getMillisecondCounterHiRes();
    const auto result = engine.sendImage();
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    engine.stop();

    // The engine's own success is not enough: the product must also have recorded no fault.
    if (result.kind != korvo::UploadOutcome::Kind::written || !product->getFaults().isEmpty())
    {
        std::fprintf(stderr, "upload failed: %s\n", result.text.toRawUTF8());
        return 1;
    }

    // 124 blocks of 33 ms make 4092 ms, before the pauses. The integer division drops an odd last
    // message, as 5 messages hold 2 pauses. Slices spent on the three commands are not in the
    // floor, so they raise the ratio.
    const double floor =
        blocks * double(korvo::UploadEngine::defaultSliceMilliseconds) + messages / 2 * 1.0;
    const auto slices = engine.getSlicesWaited();
    std::printf("upload of %d bytes: %d blocks, %d messages, %d pacing pauses\n", imageSize, blocks,
                messages, engine.getPacingPauses());
    std::printf("slices waited for replies: connect %d, erase %d, write %d, reset %d\n",
                slices.connect, slices.erase, slices.write, slices.reset);
    std::printf("measured %.1f ms, floor %.1f ms (%d x %d ms slices + %d x 1 ms pauses)\n", elapsed,
                floor, blocks, korvo::UploadEngine::defaultSliceMilliseconds, messages / 2);
    std::printf("ratio %.3f\n", elapsed / floor);
    return 0;
}
} // namespace

int main()
{
    // Must outlive all that run() creates, which is gone when run() returns.
    juce::ScopedJuceInitialiser_GUI juce;
    return run();
}
