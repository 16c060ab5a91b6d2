// The firmware upload engine: opens the ports a product shows in upgrade mode, loads
// an image and uploads it in the connect, erase, write and reset phases, waiting for
// the product's replies. The upgrade wizard drives it; so can a command-line tool.
#pragma once

#include "midi/MidiPorts.h"
#include "midi/PacedSender.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace korvo
{

/** What the engine tells whoever shows the upload. */
class UploadOwner
{
public:
    virtual ~UploadOwner() = default;
    virtual void setHeading(const juce::String& text) = 0;
    virtual void setPartialProgress(int done, int total) = 0;
    /** Asked on the upload's own thread at each of its waits (every slice of a wait for a
        reply, before each block; the upgrade session's wait for the upgrade port too): true
        stops there, as requestStop() does. */
    virtual bool shouldStop() { return false; }
    /** Told once as an upload starts when the computer could not be kept awake for it:
        `text` says that it may go to sleep meanwhile, and why. The upload goes on. */
    virtual void showSleepWarning(const juce::String& text) { juce::ignoreUnused(text); }
};

/** The result texts of an upload. */
namespace UploadTexts
{
inline const char* const noInput = "No MIDI input device is open";
inline const char* const noOutput = "No MIDI output device is open";
inline const char* const badImage = "Firmware Error!";
inline const char* const noConnect = "Could not connect to hardware";
inline const char* const noErase = "Could not erase existing firmware";
inline const char* const noWrite = "Could not write new firmware";
inline const char* const stopped = "The firmware upload was stopped";
inline const char* const powerCycle =
    "Your firmware has been upgraded! Power off your unit and wait for 5 seconds, then turn back "
    "on for changes to take effect";

inline const char* const connecting = "Connecting...";
inline const char* const erasing = "Erasing...";
inline const char* const installing = "Installing...";
inline const char* const resetting = "Resetting...";
} // namespace UploadTexts

/** How an upload ended, as UploadEngine::sendImage() returns it. */
struct UploadOutcome
{
    enum class Kind
    {
        /** The whole image is written and the product restarted with it. */
        written,
        /** The whole image is written and the product asks to be switched off and on. */
        writtenPowerCycle,
        /** Ended before the image was written; the text is one of the UploadTexts. */
        failed,
        /** Ended on request (UploadEngine::requestStop, UploadOwner::shouldStop). */
        stopped
    };

    Kind kind;
    /** Empty when written; else UploadTexts::powerCycle, the failure or UploadTexts::stopped. */
    juce::String text;

    bool isWritten() const noexcept
    {
        return kind == Kind::written || kind == Kind::writtenPowerCycle;
    }
};

class UploadEngine : public juce::MidiInputCallback
{
public:
    static constexpr int defaultSliceMilliseconds = 33;
    /** A wait gives up after this many slices (5.94 s at 33 ms). */
    static constexpr int slicesPerWait = 180;
    static constexpr std::uint64_t smallestImage = 512;
    static constexpr std::uint64_t largestImage = 63487;

    /** Opens its ports on `ports`, which must outlive it. `sliceMilliseconds` is the length
        of one wait slice; the program uses 33 ms, tests may shorten it (the slice counts stay
        as they are). `paced`: whether the messages follow the senders' pause rule (see
        UploadPacing.h for the systems that need it). */
    UploadEngine(MidiPorts::Backend& ports, UploadOwner& owner, int pid,
                 int sliceMilliseconds = defaultSliceMilliseconds, bool paced = true);
    ~UploadEngine() override;

    /** Closes what is open, then opens the input and the output named exactly `deviceName`
        (a missing side stays closed) and starts the input. */
    void start(const juce::String& deviceName);
    bool isOpen() const;
    /** Closes the ports (only when an input is open). */
    void stop();

    /** Loads the image from a regular file of at most largestImage bytes, as the file
        system reports its size before anything is read. Anything else loads as an empty
        image. Ok when the image loaded has an accepted size, otherwise a failure with
        UploadTexts::badImage. */
    juce::Result loadImage(const juce::File& file);
    std::uint64_t getImageSize() const { return imageSize; }
    /** The bytes loaded last (getImageSize() of them). */
    const std::uint8_t* getImageData() const { return image.data(); }
    int getPid() const { return pid; }

    /** Runs the whole upload on the message thread, keeping its message loop running while it
        waits, and says how it ended. */
    UploadOutcome sendImage();

    /** Asks the running upload to stop at its next wait or block, from any thread; it then
        ends as stopped. An upload that starts afterwards runs as usual. */
    void requestStop() noexcept { stopRequested = true; }

    void resetStatusBits();

    struct StatusBits
    {
        bool connectAck, eraseAck, writeAck, resetAck, powerCycleNeeded;
    };
    StatusBits getStatusBits() const;

    /** Slices the last upload spent waiting for replies, by phase (the slice that follows each
        block's reply not counted), and the pacing pauses it took. */
    struct SliceCounts
    {
        int connect = 0, erase = 0, write = 0, reset = 0;
    };
    SliceCounts getSlicesWaited() const { return slicesWaited; }
    int getPacingPauses() const { return pacer.getPauses(); }

    /** Reply recognition, on the MIDI input thread. */
    void handleIncomingMidiMessage(juce::MidiInput* source,
                                   const juce::MidiMessage& message) override;
    void handlePartialSysexMessage(juce::MidiInput*, const juce::uint8*, int, double) override {}
    /** The same for raw bytes (the first three are read). */
    void handleReplyBytes(const std::uint8_t* data, int size) noexcept;

private:
    using Condition = std::function<bool()>;

    bool waitForReply(const std::atomic<bool>& flag, int& sliceCount, int& slicesInPhase,
                      const std::atomic<bool>* alsoEndOn = nullptr);
    /** Runs the message loop for one slice, or until `until` holds. */
    void runSlice(const Condition& until);

    void sendFrameMessages(const std::vector<juce::MidiMessage>& messages,
                           MidiPorts::Delivery delivery);
    UploadOutcome fail(const char* text);
    /** Ends the upload because a stop was asked for. */
    UploadOutcome endStopped();
    /** A failed wait ends the upload as stopped when a stop was asked for, else with `text`. */
    UploadOutcome failOrStop(const char* text);

    MidiPorts::Backend& ports;
    UploadOwner& owner;
    std::unique_ptr<MidiPorts::Input> input;
    std::unique_ptr<MidiPorts::Output> output;

    juce::File file;
    std::vector<std::uint8_t> image; // the file's bytes and one zero byte
    std::uint64_t imageSize = 0;
    const int pid;
    const int sliceMilliseconds;
    MidiPorts::Pacer pacer;
    std::atomic<bool> stopRequested{false};
    SliceCounts slicesWaited;

    std::atomic<bool> resetAck{false};
    std::atomic<bool> writeAck{false};
    std::atomic<bool> eraseAck{false};
    std::atomic<bool> connectAck{false};
    std::atomic<bool> powerCycleNeeded{false};

    JUCE_DECLARE_NON_COPYABLE(UploadEngine)
};

} // namespace korvo
