// Windows: the console control handler runs on a thread of its own already; Ctrl-C counts
// as SIGINT, Ctrl-Break and closing the console as SIGTERM.
#include "cli/Interrupts.h"

#if defined(_WIN32)

#include <csignal>
#include <windows.h>

namespace Cli::Interrupts
{
bool dispatch(int signalNumber);

namespace
{
BOOL WINAPI onConsoleEvent(DWORD event)
{
    const int signalNumber = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
    if (!dispatch(signalNumber))
        exitNow(128 + signalNumber);
    return TRUE;
}
} // namespace

void startWatching()
{
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}
} // namespace Cli::Interrupts

#endif
