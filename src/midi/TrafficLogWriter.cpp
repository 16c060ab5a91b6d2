// Background writer of the MIDI traffic log.
#include "midi/TrafficLogWriter.h"

#include "base/OutputFile.h"
#include "base/OutsideText.h"

#include <cerrno>
#include <chrono>
#include <iostream>

namespace MidiPorts
{

TrafficLogWriter::TrafficLogWriter(const juce::File& logFile, Clock logClock)
    : file(logFile), clock(std::move(logClock))
{
    if (!clock)
    {
        const auto opened = std::chrono::steady_clock::now();
        clock = [opened]
        {
            const std::chrono::duration<double, std::milli> since =
                std::chrono::steady_clock::now() - opened;
            return since.count();
        };
    }
    file.getParentDirectory().createDirectory();
    // Binary: the log has the same bytes on every system, without Windows' CR before each LF.
    // Its name is UTF-8, which Windows takes from the program's manifest.
    stream = std::fopen(file.getFullPathName().toRawUTF8(), "ab");
    if (stream == nullptr)
    {
        // Windows refuses a folder as "access denied"; say what it is, as elsewhere.
        const auto error = errno;
        const auto why =
            OutputFile::failure(file.isDirectory()
                                    ? std::make_error_condition(std::errc::is_a_directory)
                                    : std::generic_category().default_error_condition(error))
                .reason();
        std::cerr << "MIDI traffic log: cannot write to "
                  << OutsideText::printable(file.getFullPathName()) << ": " << why << '\n';
        return;
    }
    writer = std::thread([this] { writeUntilStopped(); });
}

TrafficLogWriter::~TrafficLogWriter()
{
    if (stream == nullptr)
        return;
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_one();
    writer.join();
    std::fclose(stream);
}

void TrafficLogWriter::record(Direction direction, const juce::String& portName,
                              const juce::MidiMessage& message)
{
    if (stream == nullptr)
        return;
    bool wasIdle = false;
    {
        // Stamped under the lock, so the file's lines stay in time order across threads.
        const std::lock_guard<std::mutex> guard(lock);
        wasIdle = pending.empty();
        pending.push_back({clock(), direction, portName, message});
        ++recordedCount;
    }
    if (wasIdle)
        wake.notify_one();
}

void TrafficLogWriter::flush()
{
    if (stream == nullptr)
        return;
    std::unique_lock<std::mutex> guard(lock);
    const auto target = recordedCount;
    written.wait(guard, [&] { return writtenCount >= target; });
}

void TrafficLogWriter::writeUntilStopped()
{
    std::vector<Entry> batch;
    std::string text;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [this] { return stopping || !pending.empty(); });
            if (pending.empty())
                return; // stopping, and everything is written
            batch.swap(pending);
        }
        text.clear();
        for (const auto& entry : batch)
            text += formatLine(entry.milliseconds, entry.direction, entry.portName,
                               entry.message.getRawData(), entry.message.getRawDataSize());
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
        {
            const std::lock_guard<std::mutex> guard(lock);
            writtenCount += batch.size();
        }
        batch.clear();
        written.notify_all();
    }
}

std::string TrafficLogWriter::formatLine(double milliseconds, Direction direction,
                                         const juce::String& portName, const std::uint8_t* bytes,
                                         int size)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    char time[40];
    std::snprintf(time, sizeof(time), "%.3f", milliseconds);

    std::string line(time);
    line += direction == Direction::out ? " out \"" : " in \"";
    // One message, one line: a control character in the name is written as the tool
    // shows it everywhere.
    line += OutsideText::printable(portName).toStdString();
    line += '"';
    for (int i = 0; i < size; ++i)
    {
        line += ' ';
        line += hexDigits[bytes[i] >> 4];
        line += hexDigits[bytes[i] & 0x0F];
    }
    line += '\n';
    return line;
}

} // namespace MidiPorts
