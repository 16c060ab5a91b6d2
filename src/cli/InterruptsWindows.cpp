// Windows: the console control handler runs on a thread of its own already. Ctrl-C counts
// as an interrupt, Ctrl-Break as a termination request, and closing the console (or
// logging off, shutting down) as a hang-up. For those three the system ends the program as
// soon as the handler returns, so the handler then waits: the program ends from its own
// thread once the command has acted, or the system ends it after its time limit.
#include "cli/Interrupts.h"

#if defined(_WIN32)

#include <windows.h>

namespace Cli::Interrupts
{
namespace
{
BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event)
    {
    case CTRL_C_EVENT:
        deliver(Signal::interrupt);
        return TRUE;
    case CTRL_BREAK_EVENT:
        deliver(Signal::terminate);
        return TRUE;
    default:
        deliver(Signal::hangUp);
        Sleep(INFINITE);
        return TRUE;
    }
}
} // namespace

void startWatching()
{
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}
} // namespace Cli::Interrupts

#endif
