/*
 * Ties JUCE's quit to a pipe that the Linux or BSD run loop watches; elsewhere quit() is JUCE's
 * own alone.
 */
#include "base/QuitWake.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
#include <fcntl.h>
#include <unistd.h>
#endif

QuitWake::QuitWake()
{
#if JUCE_LINUX || JUCE_BSD
    int ends[2];
    // On failure both ends stay -1, which the destructor and quit() test. Non-blocking, so a write
    // to a full pipe cannot stall quit().
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];
    // Nothing is read: from the quit on, the pipe stays readable.
    juce::LinuxEventLoop::registerFdCallback(readEnd, [](int) {});
#endif
}

QuitWake::~QuitWake()
{
#if JUCE_LINUX || JUCE_BSD
    if (readEnd < 0)
        return;
    // Before the close, so the loop does not poll a closed descriptor.
    juce::LinuxEventLoop::unregisterFdCallback(readEnd);
    ::close(readEnd);
    ::close(writeEnd);
#endif
}

void QuitWake::quit()
{
    juce::JUCEApplicationBase::quit();
#if JUCE_LINUX || JUCE_BSD
    if (writeEnd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
    }
#endif
}
