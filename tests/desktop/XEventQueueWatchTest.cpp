// A click that Xlib read ahead of JUCE's run loop still reaches its button.
// GoogleTest first: X11's headers define macros (None, Bool) that its own names use.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/shared/XEventQueueWatch.h"

namespace
{
using juce::X11Symbols;

/** Runs the message loop until `done` or a generous guard against hanging passes. */
template <typename Condition>
bool runUntil(Condition done)
{
    for (int i = 0; i < 300 && !done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

struct CountingButton : juce::TextButton
{
    CountingButton() : juce::TextButton("Go") { onClick = [this] { ++clicks; }; }
    void paintButton(juce::Graphics& g, bool over, bool down) override
    {
        ++paints;
        juce::TextButton::paintButton(g, over, down);
    }
    int clicks = 0;
    int paints = 0;
};

/** A left click at (x, y) of `window`, sent from a connection of the test's own, as
    another program (xdotool, a remote desktop) sends it. */
void sendClick(::Window window, int x, int y)
{
    auto& xlib = *X11Symbols::getInstance();
    ::Display* other = xlib.xOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    for (const int type : {ButtonPress, ButtonRelease})
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = other;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(other);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        xlib.xSendEvent(other, window, True,
                        type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    // The server has passed both on to the program once this returns.
    xlib.xSync(other, False);
    xlib.xCloseDisplay(other);
}
} // namespace

TEST(XEventQueueWatch, AClickReadAheadByXlibReachesItsButton)
{
    juce::Component window;
    CountingButton button;
    window.setSize(200, 100);
    window.addAndMakeVisible(button);
    button.setBounds(50, 30, 100, 40);
    window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    window.setVisible(true);
    const XEventQueueWatch watch(window);
    ASSERT_TRUE(runUntil([&] { return button.paints > 0; })) << "the window was never drawn";
    // Let the first paint's traffic settle, so that nothing more comes from the server.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);

    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    sendClick(reinterpret_cast<::Window>(peer->getNativeHandle()), 100, 50);

    // The program waits for a reply of the server's, as a repaint does when it looks for
    // its finished paint: Xlib reads the click on the way, and the connection is empty.
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        X11Symbols::getInstance()->xSync(display, False);
        ASSERT_GE(X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready), 2)
            << "the click should wait in Xlib's queue now";
    }

    EXPECT_TRUE(runUntil([&] { return button.clicks == 1; }))
        << "the click stayed in Xlib's queue";
    window.removeFromDesktop();
}
