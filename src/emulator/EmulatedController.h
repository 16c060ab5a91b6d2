// An emulated Quilla mini controller behind a virtual port: it receives mapping transfers,
// checks their format strictly and keeps what it decoded, or the first format fault it saw,
// so tests and the virtual backend can tell exactly what reached the controller.
#pragma once

#include "catalogue/Product.h"
#include "midi/VirtualMidi.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

class EmulatedController : public VirtualDevice
{
public:
    static constexpr int blockSize = 36;
    using Block = std::array<std::uint8_t, blockSize>;

    struct Fault
    {
        int message = 0;   // 1-based position of the offending message in the transfer
        juce::String text; // "message 5: ..."
    };

    /** Whether a port of this name belongs to a controller this class emulates (108 or 109). */
    static bool emulates(const juce::String& portName);

    explicit EmulatedController(const juce::String& portName);

    void receive(const juce::String& portName, const juce::MidiMessage& message) override;

    korvo::Product getProduct() const { return product; }
    /** The block and identifier of the last complete transfer; empty before the first. */
    std::optional<Block> getLastBlock() const;
    std::optional<int> getLastProductId() const;
    int getCompletedTransfers() const;
    /** The first format fault seen since construction or clear(). */
    std::optional<Fault> getFirstFault() const;
    /** Forgets transfers and faults, as if just plugged in. */
    void clear();

private:
    enum class Stage
    {
        idle,        // between transfers: expects the opening marker
        start,       // after the opening marker: expects the start message
        data,        // expects the next block byte
        closingMark, // after 36 block bytes: expects the closing marker
        end,         // expects the end message
        faulted,     // after a fault: waits for a marker
        faultedStart // after a fault and a marker: waits for a start message
    };

    void handle(const std::uint8_t* bytes, int size);
    void fail(const juce::String& what, const std::uint8_t* bytes, int size, bool isMarker);

    const korvo::Product product;

    mutable std::mutex lock;
    Stage stage = Stage::idle;
    int position = 0; // messages of the current transfer so far
    Block incoming{};
    int incomingPid = 0;
    std::optional<Block> lastBlock;
    std::optional<int> lastPid;
    int completed = 0;
    std::optional<Fault> firstFault;
};
