// Platform code: X events that Xlib read ahead of JUCE's run loop (Linux).
#if defined(__linux__)
// JUCE's own interface to the X display, as its modules use it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include "ui/shared/XEventQueueWatch.h"

#if JUCE_LINUX
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
/** The number of events waiting in Xlib's queue of JUCE's display, and the connection's
    descriptor; 0 and -1 without a display. */
std::pair<int, int> queuedEventsAndConnection()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return {0, -1};
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto& x = *juce::X11Symbols::getInstance();
    return {x.xEventsQueued(display, QueuedAlready), x.xConnectionNumber(display)};
}
} // namespace

struct XEventQueueWatch::Frames
{
    explicit Frames(juce::Component& window)
        : attachment(&window,
                     [this]
                     {
                         // From a message of its own, not from inside the frame's callback:
                         // the events may open a modal box, which runs a loop of its own.
                         if (!posted && queuedEventsAndConnection().first > 0)
                         {
                             posted = true;
                             juce::MessageManager::callAsync(
                                 [alive = std::weak_ptr<bool>(token)]
                                 {
                                     if (auto self = alive.lock())
                                         *self = false;
                                     dispatchQueuedEvents();
                                 });
                         }
                     })
    {
    }

    /** Whether a dispatch is posted and not run yet; the message holds it weakly. */
    std::shared_ptr<bool> token = std::make_shared<bool>(false);
    bool& posted = *token;
    juce::VBlankAttachment attachment;
};

XEventQueueWatch::XEventQueueWatch(juce::Component& window)
    : frames(std::make_unique<Frames>(window))
{
}

XEventQueueWatch::~XEventQueueWatch() = default;

bool XEventQueueWatch::dispatchQueuedEvents()
{
    const auto [queued, connection] = queuedEventsAndConnection();
    if (queued <= 0)
        return false;
    // JUCE's callback for the connection reads events until Xlib has none left.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
    return true;
}
#else
struct XEventQueueWatch::Frames
{
};

XEventQueueWatch::XEventQueueWatch(juce::Component&) {}

XEventQueueWatch::~XEventQueueWatch() = default;

bool XEventQueueWatch::dispatchQueuedEvents()
{
    return false;
}
#endif
