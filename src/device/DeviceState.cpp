#include "device/DeviceState.h"

#include "device/MappingFile.h"
#include "device/MappingTransfer.h"
#include "midi/MidiPorts.h"
#include "model/ParameterBlock.h"

namespace
{
/** Writes what a loaded map holds for each control into the parameter block. */
void writeBlockFrom(const CtMap& map)
{
    using Defa::Field;
    for (int cid = 1; cid <= Defa::numCids; ++cid)
    {
        const auto node = map.getControlById(cid);
        const int chan = node.getProperty(Tags::chan, 1);
        const int value = node.getProperty(Tags::value, 0);

        if (controlIsPiano(cid))
        {
            Defa::setField(Field::curve, cid, node.getProperty(Tags::cvva, 0));
            // Only the low four bits of the keys' channel byte are the file's.
            const int kept = Defa::getField(Field::channel, cid) & 0xF0;
            Defa::setField(Field::channel, cid, kept | ((chan - 1) & 0x0F));
            Defa::setField(Field::octave, cid, node.getProperty(Tags::ocva, 0));
            Defa::setField(Field::transposition, cid, node.getProperty(Tags::tranva, 0));
            continue;
        }

        Defa::setField(Field::channel, cid, chan - 1);
        if (controlIsArpe(cid))
        {
            // The arpeggio byte holds 1 (On) or 2 (Off) and nothing else.
            if (value == 1 || value == 2)
                Defa::setField(Field::arpeggio, cid, value);
            continue;
        }
        Defa::setField(Field::value, cid, value);
    }
}
} // namespace

DeviceState::DeviceState()
{
    for (int m = CtMode::Nuendo; m <= CtMode::UserDefined; ++m)
        modes.appendChild(CtMap(CtMode(m)).getState(), nullptr);
    setCtMode(CtMode::UserDefined);
    kept = takeSnapshot();
}

juce::ValueTree DeviceState::findMode(CtMode mode) const
{
    return modes.getChildWithProperty(Tags::mode, mode.getSlug());
}

CtMode DeviceState::getCurrentCtMode() const
{
    return CtMap(currentMap).getCtMode();
}

void DeviceState::setCtMode(CtMode mode)
{
    currentMap = findMode(mode);
    modes.setProperty("current", mode.getSlug(), nullptr);
}

void DeviceState::setPID(int newPid)
{
    pid = newPid;
    modes.setProperty("pid", newPid, nullptr);
}

int DeviceState::getPID() const
{
    return pid;
}

void DeviceState::setCurrentOutputDevice(const juce::String& portName)
{
    outputName = portName;
}

juce::String DeviceState::getCurrentOutputDevice() const
{
    return outputName;
}

CtMap DeviceState::getCurrentMap() const
{
    return CtMap(currentMap);
}

juce::ValueTree DeviceState::getModes() const
{
    return modes;
}

bool DeviceState::Snapshot::operator==(const Snapshot& other) const
{
    return block == other.block && modes.isEquivalentTo(other.modes);
}

DeviceState::Snapshot DeviceState::takeSnapshot() const
{
    auto copy = modes.createCopy();
    copy.removeProperty("pid", nullptr);
    return {Defa::_send, copy};
}

void DeviceState::restore(const Snapshot& snapshot)
{
    const bool pidWritten = modes.hasProperty("pid");
    modes.copyPropertiesAndChildrenFrom(snapshot.modes, nullptr);
    // The model stays the one of the controller in use.
    if (pidWritten)
        modes.setProperty("pid", pid, nullptr);
    setCtMode(CtMode(modes.getProperty("current").toString()));
    Defa::_send = snapshot.block;
}

bool DeviceState::hasUnkeptChanges() const
{
    return !(takeSnapshot() == kept);
}

juce::Result DeviceState::sendCurrentMapping()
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
    kept = takeSnapshot();
    return juce::Result::ok();
}

juce::Result DeviceState::openFile(const juce::File& file)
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
    setCtMode(mode);

    // Without a "pid" in the tree the model in use stays: a load must not
    // address the next transfer to product 0.
    if (modes.hasProperty("pid"))
        setPID(static_cast<int>(modes.getProperty("pid")));

    writeBlockFrom(CtMap(loaded));
    kept = takeSnapshot();
    return juce::Result::ok();
}

juce::Result DeviceState::saveCurrentMapping(const juce::File& file)
{
    auto written = MappingFile::write(currentMap, file);
    if (written.wasOk())
        kept = takeSnapshot();
    return written;
}
