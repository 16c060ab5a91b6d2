#include "app/SingleInstance.h"

namespace
{
juce::String pipeNameFor(const juce::String& appName)
{
    // One pipe per user: two users on one machine each get their own editor.
    return appName.removeCharacters(" ") + "-" + juce::SystemStats::getLogonName();
}

constexpr juce::uint32 magic = 0x504c494d; // "PLIM"
} // namespace

class SingleInstance::Listener : private juce::InterprocessConnection
{
public:
    Listener(juce::String name, Activate cb)
        : juce::InterprocessConnection(true, magic), pipeName(std::move(name)),
          onActivate(std::move(cb))
    {
        listen();
    }

    ~Listener() override { disconnect(); }

private:
    void listen() { createPipe(pipeName, -1, false); }

    void connectionMade() override {}

    void connectionLost() override
    {
        // A pipe serves one client; open it again for the next launch.
        juce::MessageManager::callAsync(
            [this, alive = juce::WeakReference<Listener>(this)]
            {
                if (alive != nullptr)
                    listen();
            });
    }

    void messageReceived(const juce::MemoryBlock& message) override
    {
        if (onActivate)
            onActivate(message.toString());
    }

    juce::String pipeName;
    Activate onActivate;
    JUCE_DECLARE_WEAK_REFERENCEABLE(Listener)
};

SingleInstance::SingleInstance(const juce::String& appName, const juce::String& commandLine,
                               Activate onActivate)
    : lock("plimAppLock_" + pipeNameFor(appName))
{
    if (!lock.enter(0))
    {
        // Another instance holds the lock: it is told, and this one quits
        // whether or not the message got through.
        forwarded = true;
        sendToRunningInstance(appName, commandLine);
        return;
    }
    listener = std::make_unique<Listener>(pipeNameFor(appName), std::move(onActivate));
}

SingleInstance::~SingleInstance()
{
    listener.reset();
    if (!forwarded)
        lock.exit();
}

bool SingleInstance::sendToRunningInstance(const juce::String& appName,
                                           const juce::String& commandLine)
{
    struct Client : juce::InterprocessConnection
    {
        Client() : juce::InterprocessConnection(false, magic) {}
        void connectionMade() override {}
        void connectionLost() override {}
        void messageReceived(const juce::MemoryBlock&) override {}
    } client;

    if (!client.connectToPipe(pipeNameFor(appName), 2000))
        return false;
    const auto sent = client.sendMessage(
        juce::MemoryBlock(commandLine.toRawUTF8(), commandLine.getNumBytesAsUTF8()));
    client.disconnect();
    return sent;
}
