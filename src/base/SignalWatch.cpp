/*
 * Turns a watched signal into the exit code a shell reports, such as 130 for interrupt.
 */
#include "base/SignalWatch.h"

int SignalWatch::exitCodeFor(Signal signal)
{
    switch (signal)
    {
    case Signal::interrupt:
        return 128 + 2;
    case Signal::terminate:
        return 128 + 15;
    case Signal::hangUp:
        return 128 + 1;
    case Signal::brokenPipe:
        return 128 + 13;
    }
    return 1;
}
