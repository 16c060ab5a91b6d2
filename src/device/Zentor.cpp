#include "device/Zentor.h"

#include "device/MappingFile.h"
#include "device/MappingTransfer.h"
#include "device/Settings.h"
#include "midi/MidiPorts.h"
#include "model/ParameterBlock.h"

namespace
{
juce::CriticalSection creationLock;
Zentor* instance = nullptr;
bool deleted = false;

constexpr int initialPid = 108; // the 3-octave model
} // namespace

class Zentor::Impl
{
public:
    Impl() { createDefaultMaps(); }

    ~Impl()
    {
        if (storesSettingsAtShutdown)
            saveSettings();
    }

    void createDefaultMaps()
    {
        if (modes.getNumChildren() > 0)
            return;
        for (int m = CtMode::Nuendo; m <= CtMode::UserDefined; ++m)
            createDefaultMapFor(CtMode(m));
        setCurrentMode(CtMode(CtMode::UserDefined));
    }

    void createDefaultMapFor(CtMode mode) { modes.appendChild(CtMap(mode).getState(), nullptr); }

    juce::ValueTree findMode(CtMode mode) const
    {
        return modes.getChildWithProperty(Tags::mode, mode.getSlug());
    }

    void setCurrentMode(CtMode mode)
    {
        currentMode = mode;
        currentMap = findMode(mode);
        modes.setProperty("current", mode.getSlug(), nullptr);
    }

    void setPID(int newPid)
    {
        pid = newPid;
        modes.setProperty("pid", newPid, nullptr);
    }

    void saveSettings() { settings.storeModes(modes); }

    juce::Result sendCurrentMapping()
    {
        if (outputName.isEmpty())
            return juce::Result::fail("No device selected");

        auto& ports = MidiPorts::get();
        if (!ports.getOutputNames().contains(outputName))
            return juce::Result::fail(outputName + ": device does not exist");

        auto output = ports.openOutput(outputName);
        if (output == nullptr)
            return juce::Result::fail(outputName + ": could not open device");

        MappingTransfer::send(*output, MappingTransfer::makeSequence(Defa::_send, pid));
        return juce::Result::ok();
    }

    juce::Result openFile(const juce::File& file)
    {
        juce::ValueTree loaded;
        if (auto read = MappingFile::read(file, loaded); read.failed())
            return read;

        // The mode text may carry blanks or be unknown (read as Cubase); the
        // map is stored under the mode it was read as, so it stays editable.
        const CtMode mode(loaded.getProperty(Tags::mode).toString());
        loaded.setProperty(Tags::mode, mode.getSlug(), nullptr);
        loaded.setProperty(Tags::name, mode.getName(), nullptr);

        const auto old = findMode(mode);
        if (old.isValid())
        {
            const auto index = modes.indexOf(old);
            modes.removeChild(index, nullptr);
            modes.addChild(loaded, index, nullptr);
        }
        else
        {
            modes.appendChild(loaded, nullptr);
        }
        setCurrentMode(mode);

        // Without a "pid" in the tree the model in use stays: a load must not
        // address the next transfer to product 0.
        if (modes.hasProperty("pid"))
            setPID(static_cast<int>(modes.getProperty("pid")));

        writeBlockFrom(CtMap(loaded));
        return juce::Result::ok();
    }

    static void writeBlockFrom(const CtMap& map)
    {
        auto& block = Defa::_send;
        for (int cid = 1; cid <= Defa::numCids; ++cid)
        {
            const auto node = map.getControlById(cid);
            const int chan = node.getProperty(Tags::chan, 1);
            const int value = node.getProperty(Tags::value, 0);
            const auto aid = mappCid2Aid(cid);

            if (controlIsPiano(cid))
            {
                block[31] = static_cast<juce::uint8>((int)node.getProperty(Tags::cvva, 0));
                block[28] = static_cast<juce::uint8>((block[28] & 0xF0) | ((chan - 1) & 0x0F));
                block[29] = static_cast<juce::uint8>((int)node.getProperty(Tags::ocva, 0));
                block[30] = static_cast<juce::uint8>((int)node.getProperty(Tags::tranva, 0));
                continue;
            }

            block[(size_t)aid + 1] = static_cast<juce::uint8>(chan - 1);
            if (controlIsArpe(cid))
            {
                // The arpeggio byte holds 1 (On) or 2 (Off) and nothing else.
                if (value == 1 || value == 2)
                    block[(size_t)Defa::valueByteOf(cid)] = static_cast<juce::uint8>(value);
                continue;
            }
            block[(size_t)Defa::valueByteOf(cid)] = static_cast<juce::uint8>(value);
        }
    }

    Settings settings;
    bool storesSettingsAtShutdown = true;
    juce::String outputName;
    int pid = initialPid;
    juce::ValueTree modes{Tags::modes};
    juce::ValueTree currentMap;
    CtMode currentMode{CtMode::UserDefined};
};

Zentor* Zentor::getInstance()
{
    const juce::ScopedLock lock(creationLock);
    if (instance == nullptr && !deleted)
    {
        // The maps built while the singleton is being created ask nothing of it.
        instance = new Zentor();
    }
    return instance;
}

void Zentor::deleteInstance()
{
    Zentor* doomed = nullptr;
    {
        const juce::ScopedLock lock(creationLock);
        doomed = instance;
        deleted = true;
    }
    delete doomed;
}

void Zentor::allowNewInstanceForTesting()
{
    const juce::ScopedLock lock(creationLock);
    deleted = false;
}

Zentor::Zentor() : impl(std::make_unique<Impl>()) {}

Zentor::~Zentor()
{
    impl = nullptr; // stores the maps and closes the settings file
    clearSingletonInstance();
}

void Zentor::clearSingletonInstance()
{
    const juce::ScopedLock lock(creationLock);
    if (instance == this)
        instance = nullptr;
}

CtMode Zentor::getCurrentCtMode() const
{
    return CtMap(impl->currentMap).getCtMode();
}

void Zentor::setCtMode(CtMode mode)
{
    impl->setCurrentMode(mode);
}

void Zentor::setPID(int pid)
{
    impl->setPID(pid);
}

int Zentor::getPID() const
{
    return impl->pid;
}

void Zentor::setCurrentOutputDevice(const juce::String& portName)
{
    impl->outputName = portName;
}

juce::String Zentor::getCurrentOutputDevice() const
{
    return impl->outputName;
}

CtMap Zentor::getCurrentMap() const
{
    return CtMap(impl->currentMap);
}

void Zentor::restoreSettings() {}

void Zentor::setStoresSettingsAtShutdown(bool shouldStore)
{
    impl->storesSettingsAtShutdown = shouldStore;
}

juce::Result Zentor::sendCurrentMapping()
{
    return impl->sendCurrentMapping();
}

juce::Result Zentor::openFile(const juce::File& file)
{
    return impl->openFile(file);
}

juce::Result Zentor::saveCurrentMapping(const juce::File& file)
{
    return MappingFile::write(impl->currentMap, file);
}

juce::ValueTree Zentor::getModes() const
{
    return impl->modes;
}
