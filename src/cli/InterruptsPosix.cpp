// POSIX: SIGINT and SIGTERM are blocked in every thread and taken by one thread with
// sigwait(), which runs the command's handler or, without one, ends the program as the
// signal would have.
#include "cli/Interrupts.h"

#if !defined(_WIN32)

#include <csignal>
#include <pthread.h>
#include <thread>

namespace Cli::Interrupts
{
bool dispatch(int signalNumber);

void startWatching()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::thread(
        [signals]
        {
            for (;;)
            {
                int signalNumber = 0;
                if (sigwait(&signals, &signalNumber) != 0)
                    continue;
                if (dispatch(signalNumber))
                    continue;
                // The default: the exit status a shell expects of a program the signal ended.
                exitNow(128 + signalNumber);
            }
        })
        .detach();
}
} // namespace Cli::Interrupts

#endif
