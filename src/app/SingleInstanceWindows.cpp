// Windows: the lock is a named mutex in the session's own namespace (Local\) and the pipe a
// pipe server whose name carries the user's SID and the session. Both are made with an
// access list that lets in the user alone; the pipe is made with FILE_FLAG_FIRST_PIPE_INSTANCE,
// so that a pipe of that name made earlier by someone else is never served, and a launch
// writes only to a pipe the user owns.
#include "app/SingleInstance.h"

#if JUCE_WINDOWS

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace
{
/** A handle, closed when it goes. */
class Handle
{
public:
    Handle() = default;
    explicit Handle(HANDLE h) : handle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Handle(Handle&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        std::swap(handle, other.handle);
        return *this;
    }
    ~Handle()
    {
        if (handle != nullptr)
            CloseHandle(handle);
    }
    HANDLE get() const { return handle; }
    bool valid() const { return handle != nullptr; }

private:
    HANDLE handle = nullptr;
};

/** The user's SID as its text, empty when it cannot be read. */
juce::String userSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const Handle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    juce::HeapBlock<char> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.getData(), size, &size))
        return {};
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.getData())->User.Sid, &text))
        return {};
    const juce::String sid(text);
    LocalFree(text);
    return sid;
}

/** Whether the object behind `handle` is owned by the user `sid`. */
bool ownedBy(HANDLE handle, const juce::String& sid)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    LPWSTR text = nullptr;
    bool same = false;
    if (ConvertSidToStringSidW(owner, &text))
    {
        same = juce::String(text) == sid;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return same;
}

/** Security attributes that let in the user `sid` alone (and make the user the owner). */
class UserOnly
{
public:
    explicit UserOnly(const juce::String& sid)
    {
        const auto text = "O:" + sid + "D:P(A;;GA;;;" + sid + ")";
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(
                text.toWideCharPointer(), SDDL_REVISION_1, &descriptor, nullptr))
        {
            attributes.nLength = sizeof(attributes);
            attributes.lpSecurityDescriptor = descriptor;
            attributes.bInheritHandle = FALSE;
        }
    }
    ~UserOnly()
    {
        if (descriptor != nullptr)
            LocalFree(descriptor);
    }
    bool valid() const { return descriptor != nullptr; }
    SECURITY_ATTRIBUTES* get() { return &attributes; }

    UserOnly(const UserOnly&) = delete;
    UserOnly& operator=(const UserOnly&) = delete;

private:
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes{};
};
} // namespace

//==============================================================================
/** The names of the user's mutex and pipe in this session. */
class SingleInstance::Place
{
public:
    Place(const juce::String& appName, const Places&, juce::StringArray& notes) : sid(userSid())
    {
        DWORD session = 0;
        ProcessIdToSessionId(GetCurrentProcessId(), &session);
        const auto base = appName.removeCharacters(" ") + "-" + sid;
        mutexName = "Local\\" + base;
        pipeName = "\\\\.\\pipe\\" + base + "-" + juce::String(static_cast<juce::int64>(session));
        if (sid.isEmpty())
            notes.add("cannot read the user's identity: every launch opens a window");
    }

    bool isOpen() const { return sid.isNotEmpty(); }

    const juce::String sid;
    juce::String mutexName;
    juce::String pipeName;
};

//==============================================================================
/** A mutex of the user's in the session's namespace: whoever made it first runs. */
class SingleInstance::Lock
{
public:
    enum class State
    {
        taken,
        heldElsewhere,
        unavailable
    };

    Lock(const Place& place, juce::StringArray& notes)
    {
        UserOnly security(place.sid);
        mutex = Handle(CreateMutexW(security.valid() ? security.get() : nullptr, FALSE,
                                    place.mutexName.toWideCharPointer()));
        const auto error = GetLastError();
        if (!mutex.valid())
        {
            // A mutex of that name the user may not open is someone else's: it decides nothing.
            notes.add("cannot use the single-instance lock " + place.mutexName);
            return;
        }
        if (error != ERROR_ALREADY_EXISTS)
            state = State::taken;
        else if (ownedBy(mutex.get(), place.sid))
            state = State::heldElsewhere;
        else
            notes.add("the single-instance lock " + place.mutexName + " belongs to another user");
    }

    State getState() const { return state; }

private:
    Handle mutex;
    State state = State::unavailable;
};

//==============================================================================
/** The pipe's one server instance, served on a thread of its own: each launch connects,
    writes its message and closes; the message goes to the message thread. */
class SingleInstance::Listener : private juce::Thread
{
public:
    Listener(const Place& place, Activate cb, juce::StringArray& notes)
        : juce::Thread("single instance"), onActivate(std::move(cb))
    {
        UserOnly security(place.sid);
        pipe = Handle(CreateNamedPipeW(
            place.pipeName.toWideCharPointer(),
            PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
            4096, 0, security.valid() ? security.get() : nullptr));
        if (!pipe.valid())
        {
            notes.add("cannot listen on " + place.pipeName +
                      "; later launches open windows of their own");
            return;
        }
        if (stop.valid() && io.valid())
            startThread();
    }

    ~Listener() override
    {
        signalThreadShouldExit();
        if (stop.valid())
            SetEvent(stop.get());
        stopThread(-1);
    }

    int getWakeUps() const { return wakeUps.load(); }

private:
    /** Waits for the overlapped operation to end; false when the listener ends first or
        the wait takes longer than `limitMs`. */
    bool finish(OVERLAPPED& overlapped, DWORD& transferred, DWORD limitMs)
    {
        const HANDLE events[] = {stop.get(), io.get()};
        const auto woke = WaitForMultipleObjects(2, events, FALSE, limitMs);
        ++wakeUps;
        if (woke != WAIT_OBJECT_0 + 1)
        {
            CancelIo(pipe.get());
            GetOverlappedResult(pipe.get(), &overlapped, &transferred, TRUE);
            return false;
        }
        return GetOverlappedResult(pipe.get(), &overlapped, &transferred, FALSE) != FALSE;
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            OVERLAPPED overlapped{};
            overlapped.hEvent = io.get();
            DWORD transferred = 0;
            if (!ConnectNamedPipe(pipe.get(), &overlapped))
            {
                const auto error = GetLastError();
                if (error == ERROR_IO_PENDING)
                {
                    if (!finish(overlapped, transferred, INFINITE))
                        return;
                }
                else if (error != ERROR_PIPE_CONNECTED)
                {
                    return;
                }
            }
            readMessages();
            DisconnectNamedPipe(pipe.get());
        }
    }

    /** Reads what one launch writes until it closes its end (or takes too long). */
    void readMessages()
    {
        juce::MemoryBlock pending;
        char buffer[4096];
        while (!threadShouldExit())
        {
            OVERLAPPED overlapped{};
            overlapped.hEvent = io.get();
            DWORD got = 0;
            if (!ReadFile(pipe.get(), buffer, sizeof(buffer), &got, &overlapped))
            {
                if (GetLastError() != ERROR_IO_PENDING || !finish(overlapped, got, 2000))
                    break;
            }
            if (got == 0)
                continue;
            pending.append(buffer, got);
            if (pending.getSize() > largestMessage + 8)
                break;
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

    Activate onActivate;
    Handle pipe;
    Handle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    Handle io{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<int> wakeUps{0};
    JUCE_DECLARE_WEAK_REFERENCEABLE(Listener)
};

//==============================================================================
namespace
{
/** Writes `message` into the pipe `place` names, if the user owns it; false otherwise. */
bool sendThrough(const juce::String& pipeName, const juce::String& sid,
                 const juce::MemoryBlock& message)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // Identification only: a server that is not the user's learns nothing it could act on.
        Handle client(CreateFileW(pipeName.toWideCharPointer(), GENERIC_WRITE | READ_CONTROL, 0,
                                  nullptr, OPEN_EXISTING,
                                  SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (!client.valid())
        {
            // The one instance serves another launch: wait for it to be free.
            if (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(pipeName.toWideCharPointer(), 2000))
                return false;
            continue;
        }
        if (!ownedBy(client.get(), sid))
            return false;
        DWORD written = 0;
        const auto ok = WriteFile(client.get(), message.getData(),
                                  static_cast<DWORD>(message.getSize()), &written, nullptr) &&
                        written == message.getSize();
        // Returns once the listener has read it all: closing earlier could lose it.
        FlushFileBuffers(client.get());
        return ok;
    }
    return false;
}
} // namespace

SingleInstance::Places SingleInstance::Places::forThisUser()
{
    return {};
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
        forwarded = true;
        sendThrough(place->pipeName, place->sid, frame(commandLine));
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
    return {};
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
    return place.isOpen() && sendThrough(place.pipeName, place.sid, frame(commandLine));
}

#endif
