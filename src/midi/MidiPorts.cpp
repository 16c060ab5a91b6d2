// Chooses, holds and swaps the backend behind MidiPorts::get(), and owns the process's
// traffic log when PLIM_MIDI_LOG asks for one.
#include "midi/MidiPorts.h"

#include "base/Environment.h"
#include "midi/JuceMidiBackend.h"
#include "midi/TrafficLog.h"
#include "midi/VirtualMidi.h"

#include <cstdlib>
#include <mutex>

namespace MidiPorts
{
namespace
{
std::mutex factoryLock;
VirtualHubFactory& virtualHubFactory()
{
    static VirtualHubFactory factory;
    return factory;
}

std::shared_ptr<VirtualMidiHub> makeVirtualHub()
{
    VirtualHubFactory factory;
    {
        const std::lock_guard<std::mutex> guard(factoryLock);
        factory = virtualHubFactory();
    }
    return factory ? factory() : std::make_shared<VirtualMidiHub>();
}

// One log file per process, shared by every backend that is logged; opened on first need
// and written out when the program exits.
class LogFile
{
public:
    std::shared_ptr<TrafficLogWriter> writerFor(const juce::String& path)
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (writer == nullptr || writer->getFile() != juce::File(path))
        {
            if (writer != nullptr)
                writer->flush();
            writer = std::make_shared<TrafficLogWriter>(juce::File(path));
            static const bool registered = [] { return std::atexit(flushLog) == 0; }();
            juce::ignoreUnused(registered);
        }
        return writer;
    }

    void flush()
    {
        std::shared_ptr<TrafficLogWriter> current;
        {
            const std::lock_guard<std::mutex> guard(lock);
            current = writer;
        }
        if (current != nullptr)
            current->flush();
    }

private:
    std::mutex lock;
    std::shared_ptr<TrafficLogWriter> writer;
};

LogFile& logFile()
{
    static LogFile file;
    return file;
}

std::shared_ptr<Backend> withLogFromEnvironment(std::shared_ptr<Backend> backend)
{
    const auto path = Environment::getOr(Environment::midiLog, {});
    if (path.isEmpty())
        return backend;
    // A relative path is taken from the working directory.
    auto writer = logFile().writerFor(
        juce::File::getCurrentWorkingDirectory().getChildFile(path).getFullPathName());
    if (!writer->isOpen())
        return backend;
    return std::make_shared<TrafficLog>(std::move(backend), std::move(writer));
}

struct Selection
{
    std::mutex lock;
    std::shared_ptr<Backend> installed;   // what use() got
    std::shared_ptr<Backend> environment; // the environment's choice, made once
    std::shared_ptr<Backend> active;      // what get() hands out
};

Selection& selection()
{
    static Selection instance;
    return instance;
}

std::shared_ptr<Backend> activeBackend()
{
    auto& s = selection();
    const std::lock_guard<std::mutex> guard(s.lock);
    if (s.active == nullptr)
    {
        if (s.installed != nullptr)
            s.active = withLogFromEnvironment(s.installed);
        else
        {
            if (s.environment == nullptr)
                s.environment = makeBackendFromEnvironment();
            s.active = s.environment;
        }
    }
    return s.active;
}
} // namespace

std::shared_ptr<Backend> makeBackendFromEnvironment()
{
    std::shared_ptr<Backend> backend;
    if (Environment::getOr(Environment::midiBackend, {}) == "virtual")
        backend = makeVirtualHub();
    else
        backend = std::make_shared<JuceMidiBackend>();
    return withLogFromEnvironment(std::move(backend));
}

std::unique_ptr<Output> Backend::openOutputAt(int index)
{
    const auto names = getOutputNames();
    if (!juce::isPositiveAndBelow(index, names.size()))
        return nullptr;
    return openOutput(names[index]);
}

Backend& get()
{
    return *activeBackend();
}

std::shared_ptr<Backend> current()
{
    return activeBackend();
}

void use(std::shared_ptr<Backend> backend)
{
    flushLog();
    std::shared_ptr<Backend> replaced;
    auto& s = selection();
    const std::lock_guard<std::mutex> guard(s.lock);
    replaced = std::move(s.active);
    s.installed = std::move(backend);
    // Wrapped lazily by get(), so installing costs nothing until the backend is used.
    s.active = nullptr;
}

std::shared_ptr<Backend> installed()
{
    auto& s = selection();
    const std::lock_guard<std::mutex> guard(s.lock);
    return s.installed;
}

void setVirtualHubFactory(VirtualHubFactory factory)
{
    const std::lock_guard<std::mutex> guard(factoryLock);
    virtualHubFactory() = std::move(factory);
}

void flushLog()
{
    logFile().flush();
}

} // namespace MidiPorts
