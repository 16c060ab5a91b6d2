// POSIX: SIGINT, SIGTERM, SIGHUP and SIGPIPE are blocked in every thread and taken by one
// thread with sigwait(). A SIGPIPE that a write raises stays with the writing thread, where
// it is blocked: the write fails with EPIPE instead, and the console hands it over itself.
#include "cli/Interrupts.h"

#if !defined(_WIN32)

#include <csignal>
#include <pthread.h>
#include <thread>

namespace Cli::Interrupts
{
void startWatching()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&signals, number);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::thread(
        [signals]
        {
            for (;;)
            {
                int number = 0;
                if (sigwait(&signals, &number) != 0)
                    continue;
                switch (number)
                {
                case SIGINT:
                    deliver(Signal::interrupt);
                    break;
                case SIGTERM:
                    deliver(Signal::terminate);
                    break;
                case SIGHUP:
                    deliver(Signal::hangUp);
                    break;
                case SIGPIPE:
                    deliver(Signal::brokenPipe);
                    break;
                default:
                    break;
                }
            }
        })
        .detach();
}
} // namespace Cli::Interrupts

#endif
