// Keeps the editor to one instance per user. JUCE's own multiple-instance
// handling on Linux stops the second process but never tells the first one
// (its broadcast is not implemented there), so the program holds a lock of its
// own and listens on a named pipe: a second launch writes its command line into
// the pipe and quits, and the first one is brought to the front.
//
// Both are the user's alone, since other users of the machine may be hostile. On POSIX
// systems they live in $XDG_RUNTIME_DIR, else in a folder of the user's own made in the
// temporary folder, else in one under the home folder; each folder is checked before use
// (a folder, not a link, the user's, closed to group and others), and the lock file and
// the pipe are opened without following links and checked again once open. Their names
// carry the user id. On Windows the lock is a mutex and the pipe a pipe server of the
// session's own, both closed to everyone but the user.
// SingleInstancePosix.cpp and SingleInstanceWindows.cpp are the two systems' halves.
#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class SingleInstance
{
public:
    using Activate = std::function<void(const juce::String& commandLine)>;

    /** The folders the lock and the pipe may live in (POSIX), tried in this order. */
    struct Places
    {
        /** A folder the system keeps for the user alone ($XDG_RUNTIME_DIR); empty: none. */
        juce::String runtimeFolder;
        /** A shared temporary folder ($TMPDIR, else /tmp) in which a folder of the user's
            own is made. */
        juce::String tempFolder;
        /** The user's home folder: its .cache holds a folder of the user's own when
            neither of the others may be used. Empty: none. */
        juce::String homeFolder;

        /** The places of the user running the program, from its environment. */
        static Places forThisUser();
    };

    /** Takes the lock when no other instance holds it. onActivate runs on the
        message thread each time another launch announces itself. */
    SingleInstance(const juce::String& appName, const juce::String& commandLine,
                   Activate onActivate, const Places& places = Places::forThisUser());
    /** Stops listening, removes the pipe and lets go of the lock. */
    ~SingleInstance();

    /** True when another instance already runs; the command line has been sent to it. */
    bool forwardedToRunningInstance() const { return forwarded; }

    /** Why places were passed over or the pipe could not be used, one line each, for the
        program to tell the user; empty when all went as it should. */
    const juce::StringArray& getNotes() const { return notes; }

    /** The folder the lock and the pipe live in (POSIX; empty on Windows, or when no
        folder could be used). */
    juce::String getFolder() const;

    /** How often the listener woke up (for tests: it sleeps while nobody writes). */
    int getListenerWakeUps() const;

    /** Sends a command line to the running instance; false when none answers or its pipe
        is not the user's alone. */
    static bool sendToRunningInstance(const juce::String& appName, const juce::String& commandLine,
                                      const Places& places = Places::forThisUser());

    /** The magic word that starts each message on the pipe. */
    static constexpr juce::uint32 magic = 0x504c494d; // "PLIM"
    /** The longest command line a message may carry. */
    static constexpr juce::uint32 largestMessage = 1 << 20;

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    class Place;
    class Lock;
    class Listener;

    /** A message as it goes through the pipe: the magic word, the length and the bytes, the
        two numbers 32-bit little-endian. */
    static juce::MemoryBlock frame(const juce::String& commandLine);

    /** Takes each whole message off the front of `pending` and hands its text to `deliver`;
        leaves what is not whole yet. Bytes that do not start with the magic word are
        dropped. */
    static void takeWholeMessages(juce::MemoryBlock& pending,
                                  const std::function<void(const juce::String&)>& deliver);

    juce::StringArray notes;
    std::unique_ptr<Place> place;
    std::unique_ptr<Lock> lock;
    std::unique_ptr<Listener> listener;
    bool forwarded = false;
};
