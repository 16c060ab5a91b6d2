#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Makes sure that every X event the program has received is handled, also one that
    Xlib has already read from the X server's connection.

    JUCE's run loop on Linux hands X events on only when the connection's socket becomes
    readable. Xlib reads whatever the server has sent whenever it waits for a reply; a
    repaint that looks for its finished shared-memory paint does so, for one. A click
    that arrives at that moment lands in Xlib's own queue, the socket is empty again, and
    the click waits there, unhandled, until the server sends something else: a lost click
    on a window that is otherwise idle. Once per frame of `window` this looks at Xlib's
    queue (a count in memory, no call to the server) and, when events wait there, has
    JUCE dispatch them.

    Elsewhere than on Linux it does nothing. Create it on the message thread, for a
    component that lives as long as the program shows windows (the main window). */
class XEventQueueWatch
{
public:
    explicit XEventQueueWatch(juce::Component& window);
    ~XEventQueueWatch();

    /** Dispatches what waits in Xlib's queue now; returns whether anything waited. The
        watch does this itself each frame. */
    static bool dispatchQueuedEvents();

    XEventQueueWatch(const XEventQueueWatch&) = delete;
    XEventQueueWatch& operator=(const XEventQueueWatch&) = delete;

private:
    struct Frames;
    std::unique_ptr<Frames> frames;
};
