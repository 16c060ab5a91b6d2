// The upload's phases, its waits and its reply recognition.
#include "firmware/UploadEngine.h"

#include "base/MessageLoopWait.h"
#include "firmware/UpgradeFrames.h"
#include "input/InputFile.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace korvo
{

// Slice lengths below 1 ms are raised to 1, so that runSlice() gets an end time later than its
// start.
UploadEngine::UploadEngine(MidiPorts::Backend& portsToUse, UploadOwner& ownerToUse, int productId,
                           int sliceMs, bool paced)
    : ports(portsToUse), owner(ownerToUse), pid(productId), sliceMilliseconds(std::max(1, sliceMs)),
      pacer(paced)
{
    resetStatusBits();
}

UploadEngine::~UploadEngine()
{
    image.clear();
    imageSize = 0;
    output.reset();
    if (input != nullptr)
        input->stop();
    input.reset();
}

//==============================================================================
void UploadEngine::start(const juce::String& deviceName)
{
    stop();
    input = ports.openInput(deviceName, *this);
    output = ports.openOutput(deviceName);
    if (input != nullptr)
        input->start();
}

bool UploadEngine::isOpen() const
{
    return input != nullptr && output != nullptr;
}

void UploadEngine::stop()
{
    // Without an input this returns before touching the output; an output left from an earlier
    // start() is then replaced when start() assigns the new one.
    if (input == nullptr)
        return;
    input->stop();
    input.reset();
    output.reset();
}

juce::Result UploadEngine::loadImage(const juce::File& fileToLoad)
{
    imageSize = 0;
    image.clear();
    file = fileToLoad;

    juce::MemoryBlock bytes;
    // A file that cannot be read or is too large ends up as zero bytes here, so the size check
    // below turns it into badImage.
    if (InputFile::read(file, static_cast<juce::int64>(largestImage), bytes) !=
        InputFile::Outcome::ok)
        bytes.reset();

    // The extra zero byte keeps the vector non-empty even for an empty load, and imageSize leaves
    // it out: a 512-byte file gives 513 elements and an imageSize of 512. A shorter image is
    // refused but stays loaded, which is why sendImage() checks the size again.
    image.assign(bytes.getSize() + 1, 0);
    std::copy_n(static_cast<const std::uint8_t*>(bytes.getData()), bytes.getSize(), image.begin());
    imageSize = bytes.getSize();
    if (imageSize < smallestImage)
        return juce::Result::fail(UploadTexts::badImage);
    return juce::Result::ok();
}

//==============================================================================
void UploadEngine::resetStatusBits()
{
    resetAck = false;
    writeAck = false;
    eraseAck = false;
    connectAck = false;
    powerCycleNeeded = false;
}

UploadEngine::StatusBits UploadEngine::getStatusBits() const
{
    return {connectAck.load(), eraseAck.load(), writeAck.load(), resetAck.load(),
            powerCycleNeeded.load()};
}

void UploadEngine::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    handleReplyBytes(message.getRawData(), message.getRawDataSize());
}

// Runs on the MIDI thread while the upload polls the same atomics. It sets flags without clearing
// any, so a repeated reply changes nothing; clearing is left to the upload's own steps.
void UploadEngine::handleReplyBytes(const std::uint8_t* data, int size) noexcept
{
    switch (classifyReply(data, size))
    {
    case Reply::connectAck:
        connectAck = true;
        break;
    case Reply::eraseAck:
        eraseAck = true;
        break;
    case Reply::writeAck:
        writeAck = true;
        break;
    case Reply::resetAck:
        resetAck = true;
        break;
    case Reply::powerCycleNeeded:
        powerCycleNeeded = true;
        break;
    case Reply::none:
        break;
    }
}

//==============================================================================
void UploadEngine::runSlice(const Condition& until)
{
    // The slice is run in short steps so that a reply ends it within a millisecond or two;
    // the time-outs still count whole slices.
    const auto end = juce::Time::getMillisecondCounterHiRes() + sliceMilliseconds;
    // The condition is tested before the first step, so one that already holds costs no time. An
    // empty condition makes the slice run its full length.
    while (!(until && until()) && juce::Time::getMillisecondCounterHiRes() < end)
        MessageLoopWait::step();
}

// Returns true only if `flag` was seen set. The caller owns `sliceCount`: it is kept on success
// and returns to 0 at the limit, so successive waits can share one allowance.
bool UploadEngine::waitForReply(const std::atomic<bool>& flag, int& sliceCount, int& slicesInPhase,
                                const std::atomic<bool>* alsoEndOn)
{
    for (;;)
    {
        if (flag)
            return true;
        if (stopRequested || owner.shouldStop())
        {
            // Storing the owner's answer lets failOrStop() tell a stop from a time-out afterwards.
            stopRequested = true;
            return false;
        }
        // requestStop() cuts the slice short, whereas the owner is asked again only between
        // slices.
        runSlice([&]
                 {
                     return flag.load() || stopRequested.load() ||
                            (alsoEndOn != nullptr && alsoEndOn->load());
                 });
        // A slice cut short by a reply still counts as a whole one.
        ++slicesInPhase;
        if (++sliceCount >= slicesPerWait)
        {
            sliceCount = 0;
            // A reply that came during the last allowed slice still counts.
            return flag.load();
        }
        if (alsoEndOn != nullptr && alsoEndOn->load())
            return flag.load();
    }
}

void UploadEngine::sendFrameMessages(const std::vector<juce::MidiMessage>& messages,
                                     MidiPorts::Delivery delivery)
{
    for (const auto& message : messages)
    {
        pacer.step();
        MidiPorts::send(*output, message, delivery);
    }
}

UploadOutcome UploadEngine::fail(const char* text)
{
    resetStatusBits();
    return {UploadOutcome::Kind::failed, text};
}

UploadOutcome UploadEngine::endStopped()
{
    resetStatusBits();
    return {UploadOutcome::Kind::stopped, UploadTexts::stopped};
}

UploadOutcome UploadEngine::failOrStop(const char* text)
{
    return stopRequested ? endStopped() : fail(text);
}

//==============================================================================
UploadOutcome UploadEngine::sendImage()
{
    pacer.restart();
    slicesWaited = {};
    // Cleared here, so a stop requested before this point does not end the new upload.
    stopRequested = false;
    if (input == nullptr)
        return {UploadOutcome::Kind::failed, UploadTexts::noInput};
    if (output == nullptr)
        return {UploadOutcome::Kind::failed, UploadTexts::noOutput};
    if (imageSize < smallestImage || imageSize > largestImage)
        return fail(UploadTexts::badImage);

    resetStatusBits();
    const int size = static_cast<int>(imageSize);
    // Connect and erase report 1 and 2, then the blocks report bytes written: a 1000-byte image
    // ends at 1000 of 1003.
    const int total = size + 3;

    owner.setPartialProgress(0, total);
    owner.setHeading(UploadTexts::connecting);
    int sliceCount = 0;
    sendFrameMessages(commandFrameMessages(makeConnectFrame()), MidiPorts::Delivery::now);
    if (!waitForReply(connectAck, sliceCount, slicesWaited.connect))
        return failOrStop(UploadTexts::noConnect);

    owner.setPartialProgress(1, total);
    owner.setHeading(UploadTexts::erasing);
    sliceCount = 0;
    sendFrameMessages(commandFrameMessages(makeEraseFrame(pid)), MidiPorts::Delivery::now);
    if (!waitForReply(eraseAck, sliceCount, slicesWaited.erase))
        return failOrStop(UploadTexts::noErase);

    owner.setPartialProgress(2, total);
    owner.setHeading(UploadTexts::installing);
    // The slice count runs on from the erase wait through every block and returns to 0 only
    // when it reaches the limit: a block waits until then, then a full wait more.
    int blockNumber = 0;
    for (int readPosition = 0; readPosition < size;)
    {
        if (stopRequested || owner.shouldStop())
            return endStopped();
        const auto frame = makeWriteFrame(blockNumber, image.data(), imageSize,
                                          static_cast<std::size_t>(readPosition));
        // The block number wraps to one byte: 255 is followed by 0.
        blockNumber = (blockNumber + 1) & 0xFF;
        readPosition += blockSize;

        // Cleared before sending, since the reply may arrive while messages are still going out;
        // the previous block's reply must not count for this one.
        writeAck = false;
        sendFrameMessages(writeFrameMessages(frame), MidiPorts::Delivery::asBuffer);

        // If the count stands at 170, the first wait gives up after 10 slices and the second
        // allows 180 more. After a stop the second call returns without waiting.
        if (!waitForReply(writeAck, sliceCount, slicesWaited.write) &&
            !waitForReply(writeAck, sliceCount, slicesWaited.write))
            return failOrStop(UploadTexts::noWrite);

        runSlice({});
        // The last block may be short: progress never reports more than the image holds.
        owner.setPartialProgress(std::min(readPosition, size), total);
    }

    owner.setHeading(UploadTexts::resetting);
    resetAck = false;
    sliceCount = 0;
    sendFrameMessages(commandFrameMessages(makeResetFrame()), MidiPorts::Delivery::now);
    // The result is ignored because the image is already written: neither a time-out nor a stop
    // here makes the upload fail.
    waitForReply(resetAck, sliceCount, slicesWaited.reset, &powerCycleNeeded);

    // Read before the flags are cleared below; a reset reply takes precedence when both have
    // arrived.
    const bool powerCycleAsked = !resetAck && powerCycleNeeded;
    resetStatusBits();
    if (powerCycleAsked)
        return {UploadOutcome::Kind::writtenPowerCycle, UploadTexts::powerCycle};
    return {UploadOutcome::Kind::written, {}};
}

} // namespace korvo
