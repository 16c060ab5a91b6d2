// Keeps the editor to one instance per user. JUCE's own multiple-instance
// handling on Linux stops the second process but never tells the first one
// (its broadcast is not implemented there), so the program holds a lock of its
// own and listens on a named pipe: a second launch writes its command line into
// the pipe and quits, and the first one is brought to the front.
#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class SingleInstance
{
public:
    using Activate = std::function<void(const juce::String& commandLine)>;

    /** Takes the lock when no other instance holds it. onActivate runs on the
        message thread each time another launch announces itself. */
    SingleInstance(const juce::String& appName, const juce::String& commandLine,
                   Activate onActivate);
    ~SingleInstance();

    /** True when another instance already runs; the command line has been sent to it. */
    bool forwardedToRunningInstance() const { return forwarded; }

    /** Sends a command line to the running instance; false when none answers. */
    static bool sendToRunningInstance(const juce::String& appName, const juce::String& commandLine);

private:
    class Listener;
    juce::InterProcessLock lock;
    std::unique_ptr<Listener> listener;
    bool forwarded = false;
};
