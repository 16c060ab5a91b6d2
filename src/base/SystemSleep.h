// Keeping the computer awake while something runs that must not be cut off: a firmware
// upload, since a product left half-written has no firmware. The system's own inhibitor is
// platform code (SystemSleepLinux.cpp, SystemSleepWindows.cpp, SystemSleepMac.cpp); whoever
// needs one is handed it, so tests can hand down one of their own.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace SystemSleep
{

/** Kept while the computer must stay awake; the system may sleep again once it is gone. */
class Hold
{
public:
    virtual ~Hold() = default;
};

/** What Inhibitor::hold() obtained: a hold, or none and why not. */
struct Held
{
    std::unique_ptr<Hold> hold;
    /** Empty with a hold; otherwise what kept the system from being asked, in a few words
        (e.g. "no system bus: No such file or directory"). */
    juce::String whyNot;
};

class Inhibitor
{
public:
    virtual ~Inhibitor() = default;

    /** Asks the system neither to sleep nor to suspend when idle until the hold returned is
        let go, on the thread that lets it go. `who` names the program and `why` says what
        runs: the system's own tools show both (systemd-inhibit --list on Linux). */
    virtual Held hold(const juce::String& who, const juce::String& why) = 0;
};

/** The system's own inhibitor: on Linux logind's "sleep:idle" lock in "block" mode, asked
    over the system D-Bus (at DBUS_SYSTEM_BUS_ADDRESS when that is set, as for every D-Bus
    client); on Windows the thread's execution state; on macOS a power assertion. */
std::shared_ptr<Inhibitor> forThisSystem();

} // namespace SystemSleep
