// POSIX: the lock is flock() on a file and the pipe a FIFO, both in a folder that only the
// user can reach. The folder is opened once (without following a link) and checked through
// its descriptor; the lock file and the FIFO are then opened relative to that descriptor,
// without following links, and checked through their own descriptors. Whatever another
// user has placed anywhere else is never opened.
#include "app/SingleInstance.h"

#if !JUCE_WINDOWS

#include "base/Environment.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A file descriptor, closed when it goes. */
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : handle(fd) {}
    Descriptor(Descriptor&& other) noexcept : handle(std::exchange(other.handle, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(handle, other.handle);
        return *this;
    }
    ~Descriptor()
    {
        if (handle >= 0)
            ::close(handle);
    }
    int get() const { return handle; }
    bool valid() const { return handle >= 0; }

private:
    int handle = -1;
};

juce::String errorText(int error)
{
    return juce::String(std::strerror(error)).toLowerCase();
}

/** The app's name without spaces, then the user id: "QuillaminiPlim-1000". */
juce::String userBaseName(const juce::String& appName)
{
    return appName.removeCharacters(" ") + "-" + juce::String(static_cast<juce::int64>(getuid()));
}

/** Why a folder may not hold the lock and the pipe (as fstat() or lstat() describes it);
    empty when it may. */
juce::String whyNotPrivateFolder(const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return "it is a link";
    if (!S_ISDIR(info.st_mode))
        return "it is not a folder";
    if (info.st_uid != getuid())
        return "it belongs to another user";
    if ((info.st_mode & 077) != 0)
        return "other users may open it (mode " +
               juce::String::toHexString(static_cast<int>(info.st_mode & 07777)) + ")";
    return {};
}

/** Why an open pipe may not carry the messages; empty when it may. */
juce::String whyNotPrivatePipe(int fd)
{
    struct stat info{};
    if (fstat(fd, &info) != 0)
        return errorText(errno);
    if (!S_ISFIFO(info.st_mode))
        return "it is not a named pipe";
    if (info.st_uid != getuid())
        return "it belongs to another user";
    if ((info.st_mode & 077) != 0)
        return "other users may open it";
    return {};
}

/** One folder the lock and the pipe may live in, and whether the program makes it. */
struct Candidate
{
    juce::String path;
    /** Made (0700) when missing; otherwise it must be there. */
    bool make;
    /** How the notes name it. */
    juce::String label;
};

/** Opens `candidate` (making it first when it is to be made) and checks it; an invalid
    descriptor and a note that says why when it may not be used. */
Descriptor openPrivateFolder(const Candidate& candidate, juce::StringArray& notes)
{
    const auto path = candidate.path.toStdString();
    const auto refuse = [&](const juce::String& why)
    {
        notes.add("not using " + candidate.label + " for the single-instance lock: " + why);
        return Descriptor();
    };
    if (candidate.make)
    {
        const auto parent = juce::File(candidate.path).getParentDirectory().getFullPathName();
        // A home folder's .cache may be missing; it is the user's own either way.
        mkdir(parent.toRawUTF8(), 0700);
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return refuse(errorText(errno));
    }
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0)
        return refuse(errorText(errno));
    if (const auto why = whyNotPrivateFolder(info); why.isNotEmpty())
        return refuse(why);
    Descriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return refuse(errorText(errno));
    // Checked again through the descriptor: the name may have changed hands meanwhile.
    if (fstat(folder.get(), &info) != 0)
        return refuse(errorText(errno));
    if (const auto why = whyNotPrivateFolder(info); why.isNotEmpty())
        return refuse(why);
    return folder;
}
} // namespace

//==============================================================================
/** The folder chosen, open, and the names of the lock and the pipe in it. */
class SingleInstance::Place
{
public:
    /** The first of `places` that may be used; isOpen() is false when none may. */
    Place(const juce::String& appName, const Places& places, juce::StringArray& notes)
        : lockName((userBaseName(appName) + ".lock").toStdString()),
          pipeName((userBaseName(appName) + ".pipe").toStdString())
    {
        const auto own = userBaseName(appName);
        const auto inTemp = juce::File(places.tempFolder).getChildFile(own).getFullPathName();
        const auto inHome =
            juce::File(places.homeFolder).getChildFile(".cache").getChildFile(own).getFullPathName();
        const Candidate candidates[] = {
            {places.runtimeFolder, false, "$XDG_RUNTIME_DIR (" + places.runtimeFolder + ")"},
            {places.tempFolder.isEmpty() ? juce::String() : inTemp, true, inTemp},
            {places.homeFolder.isEmpty() ? juce::String() : inHome, true, inHome},
        };
        for (const auto& candidate : candidates)
        {
            if (!candidate.path.startsWithChar('/'))
                continue;
            folder = openPrivateFolder(candidate, notes);
            if (folder.valid())
            {
                path = candidate.path;
                return;
            }
        }
        notes.add("no private folder for the single-instance lock: every launch opens a window");
    }

    bool isOpen() const { return folder.valid(); }
    int descriptor() const { return folder.get(); }
    const juce::String& getPath() const { return path; }
    juce::String pipePath() const { return path + "/" + juce::String(pipeName); }

    const std::string lockName;
    const std::string pipeName;

private:
    Descriptor folder;
    juce::String path;
};

//==============================================================================
/** flock() on a regular file of the user's in the folder. */
class SingleInstance::Lock
{
public:
    enum class State
    {
        taken,         // this instance holds it
        heldElsewhere, // another instance runs
        unavailable    // it could not be taken (the reason is in the notes)
    };

    Lock(const Place& place, juce::StringArray& notes)
    {
        const auto name = place.lockName.c_str();
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            file = Descriptor(
                openat(place.descriptor(), name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
            struct stat info{};
            if (file.valid() && fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) &&
                info.st_uid == getuid())
                break;
            // Nobody else can place anything in the folder: what is there is a leftover of
            // the user's own (a link, a folder), which makes way once.
            file = Descriptor();
            if (attempt == 0 && unlinkat(place.descriptor(), name, 0) == 0)
                continue;
            notes.add("cannot use the lock file " + place.getPath() + "/" + name);
            return;
        }
        if (flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            state = State::taken;
        else if (errno == EWOULDBLOCK)
            state = State::heldElsewhere;
        else
            notes.add("cannot lock " + place.getPath() + "/" + name + ": " + errorText(errno));
    }

    State getState() const { return state; }

private:
    Descriptor file; // the lock goes with the descriptor
    State state = State::unavailable;
};

//==============================================================================
/** The reading end of the FIFO, on a thread of its own that sleeps in poll() until a launch
    writes or the listener ends. Each message goes to the message thread. */
class SingleInstance::Listener : private juce::Thread
{
public:
    Listener(const Place& placeToUse, Activate cb, juce::StringArray& notes)
        : juce::Thread("single instance"), place(placeToUse), onActivate(std::move(cb))
    {
        fifo = openPipe(notes);
        if (fifo.valid() && pipe2(wake, O_CLOEXEC) == 0)
            startThread();
    }

    ~Listener() override
    {
        signalThreadShouldExit();
        if (wake[1] >= 0) [[maybe_unused]]
            const auto written = ::write(wake[1], "x", 1);
        stopThread(-1);
        for (const int fd : wake)
            if (fd >= 0)
                close(fd);
        removePipe();
    }

    int getWakeUps() const { return wakeUps.load(); }

private:
    /** Makes the FIFO (0600) and opens it for reading and writing, so that it never reaches
        end-of-file when a client closes it. Something else under its name is replaced once:
        only the user can place anything in the folder, and this instance holds the lock. */
    Descriptor openPipe(juce::StringArray& notes)
    {
        const auto name = place.pipeName.c_str();
        juce::String why;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (mkfifoat(place.descriptor(), name, 0600) != 0 && errno != EEXIST)
            {
                why = errorText(errno);
                break;
            }
            Descriptor fd(openat(place.descriptor(), name,
                                 O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
            why = fd.valid() ? whyNotPrivatePipe(fd.get()) : errorText(errno);
            if (why.isEmpty())
                return fd;
            if (unlinkat(place.descriptor(), name, 0) != 0)
                break;
            notes.add("replaced " + place.pipePath() + ": " + why);
        }
        notes.add("cannot listen on " + place.pipePath() + ": " + why +
                  "; later launches open windows of their own");
        return {};
    }

    /** Removes the FIFO, unless something else has taken its name meanwhile. */
    void removePipe()
    {
        struct stat mine{}, there{};
        if (fifo.valid() && fstat(fifo.get(), &mine) == 0 &&
            fstatat(place.descriptor(), place.pipeName.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
            unlinkat(place.descriptor(), place.pipeName.c_str(), 0);
    }

    void run() override
    {
        juce::MemoryBlock pending;
        char buffer[4096];
        while (!threadShouldExit())
        {
            pollfd fds[2] = {{fifo.get(), POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            ++wakeUps;
            if (threadShouldExit() || (fds[1].revents & POLLIN) != 0)
                return;
            bool gotBytes = false;
            for (;;)
            {
                const auto got = ::read(fifo.get(), buffer, sizeof(buffer));
                if (got <= 0)
                    break;
                gotBytes = true;
                pending.append(buffer, static_cast<size_t>(got));
            }
            // A pipe that reports trouble without bytes would wake the loop at once for
            // ever: listening ends instead.
            if (!gotBytes && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                return;
            takeWholeMessages(pending,
                              [this](const juce::String& text)
                              {
                                  juce::MessageManager::callAsync(
                                      [alive = juce::WeakReference<Listener>(this), text]
                                      {
                                          if (alive != nullptr && alive->onActivate)
                                              alive->onActivate(text);
                                      });
                              });
        }
    }

    const Place& place;
    Activate onActivate;
    Descriptor fifo;
    int wake[2] = {-1, -1};
    std::atomic<int> wakeUps{0};
    JUCE_DECLARE_WEAK_REFERENCEABLE(Listener)
};

//==============================================================================
namespace
{
/** Writes all of `message` into `fd` (non-blocking), waiting at most `limitMs` for room. */
bool writeAll(int fd, const juce::MemoryBlock& message, int limitMs)
{
    const auto* bytes = static_cast<const char*>(message.getData());
    size_t done = 0;
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(limitMs);
    while (done < message.getSize())
    {
        const auto wrote = ::write(fd, bytes + done, message.getSize() - done);
        if (wrote > 0)
        {
            done += static_cast<size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= end)
            return false;
        pollfd room{fd, POLLOUT, 0};
        poll(&room, 1, static_cast<int>(end - now));
    }
    return true;
}

/** Sends `commandLine` through the pipe of `place`; false when nobody listens there or the
    pipe is not the user's alone. */
bool sendThrough(int folder, const char* pipeName, const juce::MemoryBlock& message)
{
    // Non-blocking: the open fails at once (ENXIO) when nobody reads the pipe.
    Descriptor fd(openat(folder, pipeName, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || whyNotPrivatePipe(fd.get()).isNotEmpty())
        return false;
    return writeAll(fd.get(), message, 2000);
}
} // namespace

SingleInstance::Places SingleInstance::Places::forThisUser()
{
    Places places;
    places.runtimeFolder = Environment::getOr("XDG_RUNTIME_DIR", {});
    places.tempFolder = Environment::getOr("TMPDIR", {});
    if (!places.tempFolder.startsWithChar('/'))
        places.tempFolder = "/tmp";
    places.homeFolder = Environment::getOr("HOME", {});
    return places;
}

SingleInstance::SingleInstance(const juce::String& appName, const juce::String& commandLine,
                               Activate onActivate, const Places& places)
    : place(std::make_unique<Place>(appName, places, notes))
{
    if (!place->isOpen())
        return;
    lock = std::make_unique<Lock>(*place, notes);
    switch (lock->getState())
    {
    case Lock::State::heldElsewhere:
        // Another instance holds the lock: it is told, and this one quits
        // whether or not the message got through.
        forwarded = true;
        sendThrough(place->descriptor(), place->pipeName.c_str(), frame(commandLine));
        return;
    case Lock::State::taken:
        listener = std::make_unique<Listener>(*place, std::move(onActivate), notes);
        return;
    case Lock::State::unavailable:
        return;
    }
}

SingleInstance::~SingleInstance()
{
    listener.reset();
    lock.reset();
}

juce::String SingleInstance::getFolder() const
{
    return place != nullptr ? place->getPath() : juce::String();
}

int SingleInstance::getListenerWakeUps() const
{
    return listener != nullptr ? listener->getWakeUps() : 0;
}

bool SingleInstance::sendToRunningInstance(const juce::String& appName,
                                           const juce::String& commandLine, const Places& places)
{
    juce::StringArray notes;
    const Place place(appName, places, notes);
    return place.isOpen() &&
           sendThrough(place.descriptor(), place.pipeName.c_str(), frame(commandLine));
}

#endif
