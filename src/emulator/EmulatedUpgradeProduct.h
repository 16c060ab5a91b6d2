// An emulated product of the maker's line in firmware-upgrade mode, behind the virtual
// MIDI hub. On its normal port it waits for the upgrade-mode request for its upgrade
// identifier; then it shows the ports "Korvo firmware upgrade", answers connect, erase,
// write and reset as the real product does, checks every frame and rebuilds the image.
// Faults can be injected to test how the uploader copes.
//
// Faults from the environment: PLIM_VIRTUAL_FAULTS holds comma-separated items
//   silent=<phase>           no reply in that phase (connect, erase, write or reset)
//   silent=request           the upgrade-mode request is ignored: no upgrade ports appear
//   silent=write:<block>     no reply to that block only (blocks count from 0)
//   delay=<ms>               every reply is sent <ms> milliseconds late
//   delay=<ms>:<phase>       only the replies of that phase are late
//   delay=<ms>:request       the upgrade ports appear <ms> milliseconds after the request
//   powercycle=<phase>       that phase is answered with velocity 127 instead
//   garbage=<count>          <count> unrelated messages go before every reply
//   vanish=<block>           the upgrade ports vanish when that block arrives
// for example PLIM_VIRTUAL_FAULTS="silent=write:3,garbage=2".
#pragma once

#include "firmware/UpgradeFrameDecoder.h"
#include "midi/VirtualMidi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct UpgradeFaults
{
    enum class Phase
    {
        none,
        any,
        request, // the upgrade-mode request on the normal port (silent, or late)
        connect,
        erase,
        write,
        reset
    };

    Phase silentIn = Phase::none;
    int silentBlock = -1; // with silentIn == write: only this block; -1: every block
    int replyDelayMs = 0;
    Phase delayIn = Phase::any;
    Phase powerCycleIn = Phase::none;
    int garbageBeforeReply = 0;
    int vanishAtBlock = -1;

    /** Reads the syntax above; an empty text gives no faults. Fails on anything it does not
        know, naming the item. */
    static juce::Result parse(const juce::String& text, UpgradeFaults& result);
    /** The faults PLIM_VIRTUAL_FAULTS names; none when it is unset or cannot be read. */
    static UpgradeFaults fromEnvironment();
};

class EmulatedUpgradeProduct : public VirtualDevice,
                               public std::enable_shared_from_this<EmulatedUpgradeProduct>
{
public:
    static constexpr const char* upgradePortName = "Korvo firmware upgrade";

    /** A product `pid` behind the normal port `normalPortName` of `hub`. Faults start as
        PLIM_VIRTUAL_FAULTS names them. */
    EmulatedUpgradeProduct(std::weak_ptr<VirtualMidiHub> hub, juce::String normalPortName, int pid);
    ~EmulatedUpgradeProduct() override;

    /** A product `pid` already in upgrade mode, as an upgrade cut short leaves it: only its
        upgrade ports are there. After its reset it restarts and shows its normal port
        `normalPortName`. */
    static std::shared_ptr<EmulatedUpgradeProduct>
    startedInUpgradeMode(std::weak_ptr<VirtualMidiHub> hub, juce::String normalPortName, int pid);

    /** An emulated product for a port of any catalogued product; nullptr for other names. */
    static std::shared_ptr<EmulatedUpgradeProduct> forPort(std::weak_ptr<VirtualMidiHub> hub,
                                                           const juce::String& portName);

    void receive(const juce::String& portName, const juce::MidiMessage& message) override;

    void setFaults(const UpgradeFaults& faults);
    /** How long after the reset reply the upgrade ports vanish (100 ms unless set). */
    void setLeaveDelay(int milliseconds);

    int getPid() const { return pid; }
    const juce::String& getNormalPortName() const { return normalPortName; }

    /** What the product saw and did, for tests. */
    bool isInUpgradeMode() const;
    int getUpgradeModeEntries() const;
    /** The written blocks in order, 512 bytes each, since the last erase. */
    std::vector<std::uint8_t> getImage() const;
    /** Every well-formed frame received, in order, as its bytes. */
    std::vector<std::vector<std::uint8_t>> getFrames() const;
    /** Every message received on the upgrade port, in order. */
    std::vector<juce::MidiMessage> getUpgradeTraffic() const;
    /** Format and order faults, in the order seen; a faulty frame got no reply. */
    juce::StringArray getFaults() const;
    int getResetCount() const;
    /** Replies sent, as their raw bytes, garbage included. */
    std::vector<std::vector<std::uint8_t>> getRepliesSent() const;

private:
    using Phase = UpgradeFaults::Phase;

    bool isUpgradeRequest(const juce::MidiMessage& message) const;
    void enterUpgradeMode();
    void leaveUpgradeMode();
    void restartAfterReset();
    void handleFrame(std::vector<std::function<void()>>& actions);
    void answer(Phase phase, std::uint8_t code, std::vector<std::function<void()>>& actions);
    void noteFault(const juce::String& why);

    /** Work for later (late replies, leaving upgrade mode) runs on a thread of the product's own. */
    void runLater(int delayMs, std::function<void()> task);

    const std::weak_ptr<VirtualMidiHub> hub;
    const juce::String normalPortName;
    const int pid;

    mutable std::mutex lock;
    UpgradeFaults faults;
    int leaveDelayMs = 100;
    bool normalPortAfterReset = false;
    bool inUpgradeMode = false;
    int upgradeModeEntries = 0;
    bool connected = false;
    bool erased = false;
    int blocksWritten = 0;
    int resetCount = 0;
    korvo::UpgradeFrameDecoder decoder;
    std::vector<std::uint8_t> image;
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<juce::MidiMessage> traffic;
    std::vector<std::vector<std::uint8_t>> repliesSent;
    juce::StringArray faultLog;

    struct Worker;
    std::shared_ptr<Worker> worker;
    std::thread workerThread;
};
