// The interrupt flag and the platform's way of catching Ctrl-C.
#include "cli/Interrupts.h"

#include <juce_core/juce_core.h>

#include <atomic>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <csignal>
#endif

namespace plimcli
{
namespace
{
std::atomic<bool> caught{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

#if JUCE_WINDOWS
//==============================================================================
// Windows: a console control handler (Ctrl-C, Ctrl-Break, the console closing).
BOOL WINAPI onConsoleEvent(DWORD)
{
    caught.store(true);
    return TRUE;
}

void install()
{
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void uninstall()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}
#else
//==============================================================================
// POSIX: SIGINT and SIGTERM set the flag; the previous actions come back afterwards.
struct sigaction previousInt;
struct sigaction previousTerm;

extern "C" void onSignal(int)
{
    caught.store(true);
}

void install()
{
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // a blocking wait returns early instead of restarting
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

void uninstall()
{
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}
#endif
} // namespace

InterruptCatcher::InterruptCatcher()
{
    caught.store(false);
    install();
}

InterruptCatcher::~InterruptCatcher()
{
    uninstall();
}

bool InterruptCatcher::interrupted() const
{
    return caught.load();
}
} // namespace plimcli
