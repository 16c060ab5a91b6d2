/*
 * Sends, loads and saves the mapping being edited, and holds a second copy, `kept`, against which
 * unkept changes are measured. The three operations refresh that copy only on the path that
 * reports success, so an early failure leaves the changes marked as unkept. Sending needs a port
 * name set beforehand.
 */
#include "device/DeviceState.h"

#include "device/MappingFile.h"
#include "device/MappingTransfer.h"
#include "midi/MidiPorts.h"

// Members are built in order of declaration, so `mapping` must stay declared before `kept`, which
// copies it.
DeviceState::DeviceState() : kept(mapping) {}

void DeviceState::setPID(int newPid)
{
    pid = newPid;
    pidSet = true;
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

juce::ValueTree DeviceState::getModes() const
{
    // "pid" is set on the copy, so the mapping's own tree does not gain the property.
    auto modes = mapping.getMaps().createCopy();
    if (pidSet)
        modes.setProperty("pid", pid, nullptr);
    return modes;
}

juce::Result DeviceState::sendCurrentMapping(MidiPorts::Backend& ports)
{
    if (outputName.isEmpty())
        return juce::Result::fail("No device selected");

    // Looking the name up first gives a vanished port a different message from one that is listed
    // but will not open.
    if (!ports.getOutputNames().contains(outputName))
        return juce::Result::fail(outputName + ": device does not exist");

    auto output = ports.openOutput(outputName);
    if (output == nullptr)
        return juce::Result::fail(MidiPorts::couldNotOpen(outputName));

    MappingTransfer::send(*output, MappingTransfer::makeSequence(mapping.getBlock(), pid));
    kept = mapping;
    return juce::Result::ok();
}

juce::Result DeviceState::openFile(const juce::File& file)
{
    juce::ValueTree loaded;
    // Reading into a separate tree leaves the mapping untouched when the file cannot be read.
    if (auto read = MappingFile::read(file, loaded); read.failed())
        return read;

    // The model in use stays: a file does not say which controller it was made for.
    mapping.load(loaded);
    kept = mapping;
    return juce::Result::ok();
}

juce::Result DeviceState::saveCurrentMapping(const juce::File& file)
{
    auto written = MappingFile::write(mapping.getCurrentMap().getState(), file);
    if (written.wasOk())
        kept = mapping;
    return written;
}
