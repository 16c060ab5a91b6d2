// Where dialogs open: on a screen with little room the window's frame, its title bar
// first, stays on the screen (this test's screen is 800 x 600 and has no window manager,
// so the frame is the program's guess of a tall title bar and thin borders).
#include "ui/shared/GuardedDialogWindow.h"
#include "ui/shared/WindowZoom.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, ADialogsFrameStaysOnTheScreenAndASmallOneStaysCentred)
{
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(screen, nullptr);
    const auto area = screen->userArea;
    ASSERT_EQ(area.getHeight(), 600);

    struct Case
    {
        const char* name;
        int width, height;
    };
    // 540 high: JUCE alone centres it 30 px below the top, under a 40 px title bar.
    const Case cases[] = {{"as tall as the screen allows", 400, 540},
                          {"taller than the screen", 400, 700},
                          {"small", 300, 200}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::Component content;
        content.setSize(c.width, c.height);
        GuardedDialogWindow window(content, DialogOptions::make("Placed", nullptr));
        const auto frame = WindowZoom::frameOf(window.getPeer());
        const auto outer = frame.addedTo(window.getBounds());
        EXPECT_GE(outer.getY(), area.getY()) << "the title bar is above the screen";
        EXPECT_GE(outer.getX(), area.getX());
        if (outer.getHeight() <= area.getHeight())
            EXPECT_LE(outer.getBottom(), area.getBottom()) << "the frame ends below the screen";
        EXPECT_EQ(window.getBounds().getCentreX(), area.getCentreX());
        if (c.height == 200)
            EXPECT_EQ(window.getBounds().getCentreY(), area.getCentreY())
                << "a dialog with room is moved";
    }
}
