// In-process MIDI ports for machines without MIDI hardware: a hub of named virtual ports,
// each backed by an emulated device. The program sends to a device through an output port;
// a device answers through an input port, delivered on that input's own thread like a
// real MIDI driver. Ports may appear and vanish while the program runs.
#pragma once

#include "midi/MidiPorts.h"

#include <functional>
#include <memory>
#include <vector>

/** An emulated device behind one or more virtual ports. */
class VirtualDevice
{
public:
    virtual ~VirtualDevice() = default;
    /** The program sent `message` to the device's output port `portName` (called on the
        sender's thread, possibly from several threads at once). */
    virtual void receive(const juce::String& portName, const juce::MidiMessage& message) = 0;
};

/** Several devices behind the same ports: each receives every message, in the group's order. */
class VirtualDeviceGroup : public VirtualDevice
{
public:
    explicit VirtualDeviceGroup(std::vector<std::shared_ptr<VirtualDevice>> members);
    void receive(const juce::String& portName, const juce::MidiMessage& message) override;
    const std::vector<std::shared_ptr<VirtualDevice>>& getMembers() const { return members; }

private:
    const std::vector<std::shared_ptr<VirtualDevice>> members;
};

/** Make hubs with std::make_shared: devices that answer should keep weak_from_this(), so
    that destroying the hub while a device is sending stays safe. */
class VirtualMidiHub : public MidiPorts::Backend,
                       public std::enable_shared_from_this<VirtualMidiHub>
{
public:
    VirtualMidiHub();
    /** Every port goes dead; open ports stay safe to use and to destroy. */
    ~VirtualMidiHub() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiPorts::Output> openOutput(const juce::String& name) override;
    std::unique_ptr<MidiPorts::Output> openOutputAt(int index) override;
    std::unique_ptr<MidiPorts::Input> openInput(const juce::String& name,
                                                juce::MidiInputCallback& callback) override;

    /** An "output" is a port the program can send to; an "input" is a port the program can
        open to receive. New ports go to the end of the lists. */
    void addPorts(std::shared_ptr<VirtualDevice> device, const juce::StringArray& inputNames,
                  const juce::StringArray& outputNames);
    /** Removes every port of those names. Open ports of those names go dead: sends are
        dropped and nothing more is delivered. */
    void removePorts(const juce::StringArray& inputNames, const juce::StringArray& outputNames);
    /** Removes every port that `device` stands behind (the device was unplugged). */
    void removePortsOf(const VirtualDevice& device);

    /** Which ports of a name refuse to open, as a port held by another program does. */
    enum class Refusal
    {
        none,
        input,
        output,
        both
    };
    /** From now on, opening a port named `portName` fails as `refusal` says, for the ports
        there now and those added later under that name; the ports stay listed. */
    void refuseOpening(const juce::String& portName, Refusal refusal);

    /** A device sends to the program through one of its input ports: delivered
        asynchronously to every open, started input of that name on that input's own thread. */
    void sendToProgram(const juce::String& inputPortName, const juce::MidiMessage& message);

    /** The device behind the first port (output, then input) of that name, looked up inside
        device groups too; nullptr when there is none of type T. */
    template <class T> std::shared_ptr<T> findDevice(const juce::String& portName)
    {
        for (auto& device : devicesBehind(portName))
            if (auto found = findIn<T>(device))
                return found;
        return nullptr;
    }

    /** How many open, started inputs of that name would receive a message now. */
    int countListeners(const juce::String& inputPortName);

    struct Core;

private:
    std::vector<std::shared_ptr<VirtualDevice>> devicesBehind(const juce::String& portName);

    template <class T>
    static std::shared_ptr<T> findIn(const std::shared_ptr<VirtualDevice>& device)
    {
        if (auto typed = std::dynamic_pointer_cast<T>(device))
            return typed;
        if (auto group = std::dynamic_pointer_cast<VirtualDeviceGroup>(device))
            for (auto& member : group->getMembers())
                if (auto typed = findIn<T>(member))
                    return typed;
        return nullptr;
    }

    std::shared_ptr<Core> core;
};
