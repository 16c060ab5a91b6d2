// Appends MIDI traffic to a text file, one line per message, without slowing the sender:
// the sender only stamps the time and queues the message; a background thread formats and
// writes. Lines look like: 12.345 out "Quilla 3 mini" 8F 7F 7F
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace MidiPorts
{

class TrafficLogWriter
{
public:
    enum class Direction
    {
        out,
        in
    };

    /** Milliseconds since the log was opened. */
    using Clock = std::function<double()>;

    /** Opens `file` for appending; an empty clock measures from now on a steady clock. */
    explicit TrafficLogWriter(const juce::File& file, Clock clock = {});
    /** Writes every queued line, then closes the file. */
    ~TrafficLogWriter();

    bool isOpen() const { return stream != nullptr; }
    const juce::File& getFile() const { return file; }

    /** Stamps and queues one line; safe from any thread. */
    void record(Direction direction, const juce::String& portName,
                const juce::MidiMessage& message);

    /** Returns once every line recorded before the call is in the file. */
    void flush();

    static std::string formatLine(double milliseconds, Direction direction,
                                  const juce::String& portName, const std::uint8_t* bytes,
                                  int size);

private:
    struct Entry
    {
        double milliseconds;
        Direction direction;
        juce::String portName;
        juce::MidiMessage message;
    };

    void writeUntilStopped();

    const juce::File file;
    Clock clock;
    std::FILE* stream = nullptr;

    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable written;
    std::vector<Entry> pending;
    std::uint64_t recordedCount = 0;
    std::uint64_t writtenCount = 0;
    bool stopping = false;
    std::thread writer;
};

} // namespace MidiPorts
