#include "app/SingleInstance.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
juce::String pipeNameFor(const juce::String& appName)
{
    // One pipe per user: two users on one machine each get their own editor.
    return appName.removeCharacters(" ") + "-" + juce::SystemStats::getLogonName();
}

constexpr juce::uint32 magic = 0x504c494d; // "PLIM"
} // namespace

#if JUCE_WINDOWS
class SingleInstance::Listener : private juce::InterprocessConnection
{
public:
    // Callbacks come on the pipe's own thread, so that a message is answered at once,
    // whatever the message thread is doing; the command line goes to the message thread.
    Listener(juce::String name, Activate cb)
        : juce::InterprocessConnection(false, magic), pipeName(std::move(name)),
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
            [alive = self]
            {
                if (alive != nullptr)
                    alive->listen();
            });
    }

    void messageReceived(const juce::MemoryBlock& message) override
    {
        // The answer tells the sender the message arrived: it closes the pipe only then,
        // since a pipe closed at once may lose what was written into it. Each message ends
        // in a newline (see sendToRunningInstance), which is not part of the command line.
        sendMessage(juce::MemoryBlock("ok", 2));
        juce::MessageManager::callAsync(
            [alive = self, line = message.toString().upToLastOccurrenceOf("\n", false, false)]
            {
                if (alive != nullptr && alive->onActivate)
                    alive->onActivate(line);
            });
    }

    juce::String pipeName;
    Activate onActivate;
    JUCE_DECLARE_WEAK_REFERENCEABLE(Listener)
    /** Made on the message thread; the pipe's thread only copies it. */
    const juce::WeakReference<Listener> self{this};
};
#else
/** The server end of the pipe a second launch writes to, as JUCE's InterprocessConnection
    makes it on these systems (the FIFOs /tmp/<name>_in and /tmp/<name>_out; each message a
    magic word, its length and its bytes, the two numbers 32-bit little-endian), so the
    client stays JUCE's. JUCE's own reader wakes every 30 ms to look for data; this one
    sleeps in poll() until a launch writes or the listener ends. */
class SingleInstance::Listener : private juce::Thread
{
public:
    Listener(const juce::String& name, Activate cb)
        : juce::Thread("single instance"), onActivate(std::move(cb))
    {
        const auto base = "/tmp/" + juce::File::createLegalFileName(name);
        inName = base + "_in";
        outName = base + "_out";
        createdIn = makeFifo(inName);
        createdOut = makeFifo(outName);
        // Read and write: the pipe never reaches end-of-file when a client closes it.
        fifo = open(inName.toRawUTF8(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fifo >= 0 && pipe(wake) == 0)
            startThread();
    }

    ~Listener() override
    {
        signalThreadShouldExit();
        if (wake[1] >= 0) [[maybe_unused]]
            const auto written = ::write(wake[1], "x", 1);
        stopThread(-1);
        for (const int fd : {fifo, wake[0], wake[1]})
            if (fd >= 0)
                close(fd);
        if (createdIn)
            unlink(inName.toRawUTF8());
        if (createdOut)
            unlink(outName.toRawUTF8());
    }

private:
    static bool makeFifo(const juce::String& path)
    {
        return mkfifo(path.toRawUTF8(), 0666) == 0 || errno == EEXIST;
    }

    void run() override
    {
        juce::MemoryBlock pending;
        char buffer[4096];
        while (!threadShouldExit())
        {
            pollfd fds[2] = {{fifo, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (threadShouldExit() || (fds[1].revents & POLLIN) != 0)
                return;
            for (;;)
            {
                const auto got = ::read(fifo, buffer, sizeof(buffer));
                if (got <= 0)
                    break;
                pending.append(buffer, static_cast<size_t>(got));
            }
            deliverWholeMessages(pending);
        }
    }

    /** Hands each whole message to the message thread and keeps what is not whole yet.
        Bytes that do not start with the magic word are dropped. */
    void deliverWholeMessages(juce::MemoryBlock& pending)
    {
        constexpr size_t header = 2 * sizeof(juce::uint32);
        constexpr juce::uint32 largest = 1 << 20;
        while (pending.getSize() >= header)
        {
            const auto* words = static_cast<const char*>(pending.getData());
            const auto word = juce::ByteOrder::littleEndianInt(words);
            const auto length = juce::ByteOrder::littleEndianInt(words + sizeof(juce::uint32));
            if (word != magic || length > largest)
            {
                pending.reset();
                return;
            }
            if (pending.getSize() < header + length)
                return;
            const auto text = juce::String::fromUTF8(words + header, static_cast<int>(length));
            pending.removeSection(0, header + length);
            juce::MessageManager::callAsync(
                [alive = juce::WeakReference<Listener>(this), text]
                {
                    if (alive != nullptr && alive->onActivate)
                        alive->onActivate(text);
                });
        }
    }

    Activate onActivate;
    juce::String inName, outName;
    bool createdIn = false, createdOut = false;
    int fifo = -1;
    int wake[2] = {-1, -1};
    JUCE_DECLARE_WEAK_REFERENCEABLE(Listener)
};
#endif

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
        void messageReceived(const juce::MemoryBlock&) override { answered.signal(); }
        juce::WaitableEvent answered;
    } client;

    if (!client.connectToPipe(pipeNameFor(appName), 2000))
        return false;
#if JUCE_WINDOWS
    // JUCE's pipe connection drops empty messages, and a launch without arguments must
    // still bring the first one forward: every message ends in a newline.
    const auto message = commandLine + "\n";
#else
    const auto& message = commandLine;
#endif
    auto sent = client.sendMessage(
        juce::MemoryBlock(message.toRawUTF8(), message.getNumBytesAsUTF8()));
#if JUCE_WINDOWS
    sent = sent && client.answered.wait(2000);
#endif
    client.disconnect();
    return sent;
}
