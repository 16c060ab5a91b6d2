// The virtual hub: port lists under one lock, open ports that hold their port entry (so
// they outlive removal and the hub itself), and one delivery thread per open input.
#include "midi/VirtualMidi.h"

#include "midi/CallbackGate.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <thread>

namespace
{
// Routes messages both ways between the program and emulated devices. Towards a device, an output
// calls it directly on the sender's thread. Towards the program, the hub posts to the open
// deliveries of that port name, and each one queues the message and runs the callback on its own
// thread. Removing a port clears the alive flag that both paths check, then empties the queues of
// dead deliveries. The hub's lock is taken before a delivery's queue lock, and this code releases
// it before joining a delivery thread; keep that order, or the two can deadlock.
struct PortEntry
{
    PortEntry(const juce::String& portName, std::shared_ptr<VirtualDevice> portDevice)
        : name(portName), device(std::move(portDevice))
    {
    }

    const juce::String name;
    const std::shared_ptr<VirtualDevice> device;
    // Goes from true to false once and never back. A port added later under the same name is a new
    // entry, so ports opened on the old one stay dead.
    std::atomic<bool> alive{true};
};

using PortList = std::vector<std::shared_ptr<PortEntry>>;

// One open input: a queue, a thread that empties it into the program's callback, and the
// gate that makes stop() final.
class Delivery
{
public:
    Delivery(std::shared_ptr<PortEntry> inputPort, juce::MidiInputCallback& programCallback)
        : port(std::move(inputPort)), callback(programCallback)
    {
    }

    // The thread's lambda holds a shared reference, so a delivery lives until its loop ends.
    // Without a call to close() the loop would wait forever and the object would never be freed.
    static std::shared_ptr<Delivery> create(std::shared_ptr<PortEntry> port,
                                            juce::MidiInputCallback& callback)
    {
        auto delivery = std::make_shared<Delivery>(std::move(port), callback);
        delivery->thread = std::thread([delivery] { delivery->deliverUntilClosed(); });
        return delivery;
    }

    const PortEntry& getPort() const { return *port; }
    bool isListening() const { return started.load() && port->alive.load(); }

    void post(const juce::MidiMessage& message)
    {
        {
            // Checking and queueing under one lock makes stop() and drop() reliable: a message
            // either gets in before they clear the queue or sees the changed flag and is refused.
            const std::lock_guard<std::mutex> lock(queueLock);
            if (closing || !isListening())
                return;
            // The stamp ties the message to the current start/stop period; deliverUntilClosed()
            // compares it again just before the callback.
            queue.push_back({message, generation.load()});
        }
        wake.notify_one();
    }

    void start()
    {
        // The gate opens before messages are accepted, so the first one cannot meet a closed gate.
        gate.open();
        started.store(true);
    }

    void stop()
    {
        // Refuse new messages first, then clear the queue, then close the gate. Clearing first
        // would let a concurrent post() add a message behind the clearing.
        started.store(false);
        {
            const std::lock_guard<std::mutex> lock(queueLock);
            // Outdates a message the thread has already taken off the queue. One stamped 0 is
            // skipped once this makes the count 1, even if start() reopens the gate before the
            // thread gets to it.
            ++generation;
            queue.clear();
        }
        gate.close();
    }

    // The port went away: drop what is queued; the alive flag stops the rest.
    void drop()
    {
        // The caller must have cleared the port's alive flag before this, or a new message could
        // be queued right after the clearing.
        const std::lock_guard<std::mutex> lock(queueLock);
        queue.clear();
    }

    void close()
    {
        // Stopping comes first, so the queue is already empty when the thread is told to end;
        // nothing is delivered on the way out.
        stop();
        {
            const std::lock_guard<std::mutex> lock(queueLock);
            // Set under the queue lock so that the thread cannot miss it between testing its wait
            // condition and going to sleep.
            closing = true;
        }
        wake.notify_one();
        // A callback that destroys its own input runs on the delivery thread: the thread
        // holds its own reference and ends as soon as the callback returns.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else if (thread.joinable())
            thread.join();
    }

private:
    struct Item
    {
        juce::MidiMessage message;
        std::uint64_t generation;
    };

    void deliverUntilClosed()
    {
        for (;;)
        {
            // Lives outside the locked block so that the callback runs without the queue lock; a
            // callback may then cause new posts to this same input.
            Item item;
            {
                std::unique_lock<std::mutex> lock(queueLock);
                wake.wait(lock, [this] { return closing || !queue.empty(); });
                if (closing)
                    return;
                item = std::move(queue.front());
                queue.pop_front();
            }
            gate.run(
                [&]
                {
                    // Checked inside the gate, because a stop or a removal may have happened since
                    // the item was taken. The callback gets a null source, so it must not rely on
                    // the MidiInput pointer.
                    if (item.generation == generation.load() && port->alive.load())
                        callback.handleIncomingMidiMessage(nullptr, item.message);
                });
        }
    }

    const std::shared_ptr<PortEntry> port;
    juce::MidiInputCallback& callback;
    MidiPorts::CallbackGate gate;
    std::atomic<bool> started{false};
    // Changed under the queue lock but read by the delivery thread without it, hence atomic.
    std::atomic<std::uint64_t> generation{0};

    std::mutex queueLock;
    std::condition_variable wake;
    std::deque<Item> queue;
    bool closing = false;
    std::thread thread;
};
} // namespace

// The hub's shared state, kept apart from the hub so that an open input can still take the lock
// and remove itself from the open list after the hub is destroyed.
struct VirtualMidiHub::Core
{
    std::mutex lock;
    PortList inputs;
    PortList outputs;
    // A delivery stays here after its port has died; only the destructor of its input takes it
    // out.
    std::vector<std::shared_ptr<Delivery>> open;
    std::map<juce::String, Refusal> refusals;

    // Whether a port of that name may be opened in that direction (the caller holds the lock).
    bool opens(const juce::String& name, Refusal direction) const
    {
        const auto found = refusals.find(name);
        if (found == refusals.end())
            return true;
        // A refusal stored as input still lets an output of that name open, while both blocks
        // either direction.
        return found->second != direction && found->second != Refusal::both;
    }

    static std::shared_ptr<PortEntry> findFirst(const PortList& ports, const juce::String& name)
    {
        for (const auto& port : ports)
            if (port->name == name)
                return port;
        return nullptr;
    }

    static juce::StringArray namesOf(const PortList& ports)
    {
        juce::StringArray names;
        for (const auto& port : ports)
            names.add(port->name);
        return names;
    }

    // Takes the named ports off a list and kills them (the caller holds the lock).
    static void removeNamed(PortList& ports, const juce::StringArray& names)
    {
        std::erase_if(ports,
                      [&](const std::shared_ptr<PortEntry>& port)
                      {
                          // Names are compared with case, and every port with a matching name
                          // goes, not just the first.
                          if (!names.contains(port->name, false))
                              return false;
                          port->alive.store(false);
                          return true;
                      });
    }

    void dropDeadDeliveries()
    {
        for (auto& delivery : open)
            if (!delivery->getPort().alive.load())
                delivery->drop();
    }
};

namespace
{
class VirtualOutput : public MidiPorts::Output
{
public:
    explicit VirtualOutput(std::shared_ptr<PortEntry> outputPort) : port(std::move(outputPort)) {}
    juce::String getName() const override { return port->name; }
    void sendMessageNow(const juce::MidiMessage& message) override
    {
        // No hub lock is held here, so the device may call back into the hub from receive(). A
        // send that has passed this check still reaches the device if the port is removed
        // meanwhile; the entry keeps the device alive.
        if (port->alive.load() && port->device != nullptr)
            port->device->receive(port->name, message);
    }

private:
    const std::shared_ptr<PortEntry> port;
};

class VirtualInput : public MidiPorts::Input
{
public:
    VirtualInput(std::shared_ptr<VirtualMidiHub::Core> hubCore,
                 std::shared_ptr<Delivery> openDelivery)
        : core(std::move(hubCore)), delivery(std::move(openDelivery))
    {
    }

    ~VirtualInput() override
    {
        {
            const std::lock_guard<std::mutex> lock(core->lock);
            // Leave the open list first so that the hub posts nothing more here. The lock must be
            // released before close(), which may wait for a callback that itself needs the hub.
            std::erase(core->open, delivery);
        }
        delivery->close();
    }

    juce::String getName() const override { return delivery->getPort().name; }
    void start() override { delivery->start(); }
    void stop() override { delivery->stop(); }

private:
    const std::shared_ptr<VirtualMidiHub::Core> core;
    const std::shared_ptr<Delivery> delivery;
};
} // namespace

VirtualDeviceGroup::VirtualDeviceGroup(std::vector<std::shared_ptr<VirtualDevice>> devices)
    : members(std::move(devices))
{
}

void VirtualDeviceGroup::receive(const juce::String& portName, const juce::MidiMessage& message)
{
    // Members run one after another on the sender's thread, so a slow member delays the ones
    // behind it.
    for (auto& member : members)
        member->receive(portName, message);
}

VirtualMidiHub::VirtualMidiHub() : core(std::make_shared<Core>()) {}

VirtualMidiHub::~VirtualMidiHub()
{
    const std::lock_guard<std::mutex> lock(core->lock);
    for (auto* list : {&core->inputs, &core->outputs})
    {
        // Entries are marked dead before the list lets go of them, because open ports still hold
        // them and would otherwise go on sending.
        for (auto& port : *list)
            port->alive.store(false);
        list->clear();
    }
    core->dropDeadDeliveries();
}

juce::StringArray VirtualMidiHub::getInputNames()
{
    const std::lock_guard<std::mutex> lock(core->lock);
    return Core::namesOf(core->inputs);
}

juce::StringArray VirtualMidiHub::getOutputNames()
{
    const std::lock_guard<std::mutex> lock(core->lock);
    return Core::namesOf(core->outputs);
}

std::unique_ptr<MidiPorts::Output> VirtualMidiHub::openOutput(const juce::String& name)
{
    const std::lock_guard<std::mutex> lock(core->lock);
    if (!core->opens(name, Refusal::output))
        return nullptr;
    // With several outputs of one name this opens the first; the later ones can be reached through
    // openOutputAt().
    if (auto port = Core::findFirst(core->outputs, name))
        return std::make_unique<VirtualOutput>(std::move(port));
    return nullptr;
}

std::unique_ptr<MidiPorts::Output> VirtualMidiHub::openOutputAt(int index)
{
    const std::lock_guard<std::mutex> lock(core->lock);
    // The index refers to the list as it is now. Removing a port shifts the later ones down, so an
    // index taken from an earlier name list may point to another port.
    if (index < 0 || static_cast<std::size_t>(index) >= core->outputs.size())
        return nullptr;
    auto port = core->outputs[static_cast<std::size_t>(index)];
    if (!core->opens(port->name, Refusal::output))
        return nullptr;
    return std::make_unique<VirtualOutput>(std::move(port));
}

std::unique_ptr<MidiPorts::Input> VirtualMidiHub::openInput(const juce::String& name,
                                                            juce::MidiInputCallback& callback)
{
    const std::lock_guard<std::mutex> lock(core->lock);
    auto port = Core::findFirst(core->inputs, name);
    if (port == nullptr || !core->opens(name, Refusal::input))
        return nullptr;
    // The thread starts at once but stays idle: post() refuses messages until the program calls
    // start() on the returned input.
    auto delivery = Delivery::create(std::move(port), callback);
    core->open.push_back(delivery);
    return std::make_unique<VirtualInput>(core, std::move(delivery));
}

void VirtualMidiHub::addPorts(std::shared_ptr<VirtualDevice> device,
                              const juce::StringArray& inputNames,
                              const juce::StringArray& outputNames)
{
    const std::lock_guard<std::mutex> lock(core->lock);
    // Duplicate names are kept as separate entries, and all the new entries share ownership of the
    // device.
    for (const auto& name : inputNames)
        core->inputs.push_back(std::make_shared<PortEntry>(name, device));
    for (const auto& name : outputNames)
        core->outputs.push_back(std::make_shared<PortEntry>(name, device));
}

void VirtualMidiHub::removePorts(const juce::StringArray& inputNames,
                                 const juce::StringArray& outputNames)
{
    const std::lock_guard<std::mutex> lock(core->lock);
    Core::removeNamed(core->inputs, inputNames);
    Core::removeNamed(core->outputs, outputNames);
    core->dropDeadDeliveries();
}

void VirtualMidiHub::removePortsOf(const VirtualDevice& device)
{
    const std::lock_guard<std::mutex> lock(core->lock);
    for (auto* list : {&core->inputs, &core->outputs})
        std::erase_if(*list,
                      [&](const std::shared_ptr<PortEntry>& port)
                      {
                          // Compares the address of the object given to addPorts(). For ports
                          // backed by a group, pass the group; passing one of its members matches
                          // nothing.
                          if (port->device.get() != &device)
                              return false;
                          port->alive.store(false);
                          return true;
                      });
    core->dropDeadDeliveries();
}

void VirtualMidiHub::refuseOpening(const juce::String& portName, Refusal refusal)
{
    const std::lock_guard<std::mutex> lock(core->lock);
    // Erasing instead of storing none keeps the map to real refusals, as opens() expects. Ports
    // already open are not affected.
    if (refusal == Refusal::none)
        core->refusals.erase(portName);
    else
        core->refusals[portName] = refusal;
}

void VirtualMidiHub::sendToProgram(const juce::String& inputPortName,
                                   const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> lock(core->lock);
    // Stopped and dead inputs are also visited, but post() refuses the message for them.
    for (auto& delivery : core->open)
        if (delivery->getPort().name == inputPortName)
            delivery->post(message);
}

int VirtualMidiHub::countListeners(const juce::String& inputPortName)
{
    const std::lock_guard<std::mutex> lock(core->lock);
    return static_cast<int>(std::count_if(core->open.begin(), core->open.end(),
                                          [&](const std::shared_ptr<Delivery>& delivery) {
                                              return delivery->getPort().name == inputPortName &&
                                                     delivery->isListening();
                                          }));
}

std::vector<std::shared_ptr<VirtualDevice>>
VirtualMidiHub::devicesBehind(const juce::String& portName)
{
    const std::lock_guard<std::mutex> lock(core->lock);
    std::vector<std::shared_ptr<VirtualDevice>> devices;
    // Outputs come before inputs, which sets the search order of findDevice(). A device behind
    // both lists appears twice, and the returned references keep the devices alive after the lock
    // is released.
    for (auto* list : {&core->outputs, &core->inputs})
        for (const auto& port : *list)
            if (port->name == portName && port->device != nullptr)
                devices.push_back(port->device);
    return devices;
}
