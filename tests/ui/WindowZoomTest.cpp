// The editor window's zoom: the keys that move between its steps, the steps a settings
// file may bring, and the rule that keeps the zoomed window on its screen.
#include "ui/shared/WindowZoom.h"

#include <gtest/gtest.h>

namespace
{
using juce::KeyPress;
using juce::ModifierKeys;
// JUCE's command modifier is Ctrl on Windows and Linux but Cmd on macOS, so the "Ctrl" cases below
// stand for Cmd there.
constexpr auto ctrl = ModifierKeys::commandModifier;
constexpr auto shift = ModifierKeys::shiftModifier;
constexpr auto alt = ModifierKeys::altModifier;
} // namespace

TEST(WindowZoom, KeysMoveBetweenTheSteps)
{
    struct Case
    {
        const char* name;
        KeyPress key;
        int from;
        // Empty means the key is not a zoom key. That differs from a zoom key at the end of the
        // range, which returns the step it started from, as 200 to 200 does.
        std::optional<int> to;
    };
    const Case cases[] = {
        {"Ctrl+= up", KeyPress('=', ctrl, 0), 100, 125},
        {"Ctrl+= up again", KeyPress('=', ctrl, 0), 125, 150},
        {"Ctrl+= from 150 skips nothing", KeyPress('=', ctrl, 0), 150, 200},
        {"Ctrl+= at the top stays", KeyPress('=', ctrl, 0), 200, 200},
        {"Ctrl+Shift+= (+) up", KeyPress('=', ctrl | shift, '+'), 100, 125},
        {"Ctrl++ up", KeyPress('+', ctrl, '+'), 150, 200},
        {"Ctrl+keypad + up", KeyPress(KeyPress::numberPadAdd, ctrl, 0), 125, 150},
        {"Ctrl+- down", KeyPress('-', ctrl, 0), 200, 150},
        {"Ctrl+- at the bottom stays", KeyPress('-', ctrl, 0), 100, 100},
        {"Ctrl+keypad - down", KeyPress(KeyPress::numberPadSubtract, ctrl, 0), 125, 100},
        {"Ctrl+0 back to 100", KeyPress('0', ctrl, 0), 200, 100},
        {"Ctrl+keypad 0 back to 100", KeyPress(KeyPress::numberPad0, ctrl, 0), 150, 100},
        {"= alone is no zoom key", KeyPress('=', 0, '='), 100, std::nullopt},
        {"0 alone is no zoom key", KeyPress('0', 0, '0'), 150, std::nullopt},
        {"Ctrl+Alt+= is another program's", KeyPress('=', ctrl | alt, 0), 100, std::nullopt},
        {"Ctrl+Z is undo", KeyPress('z', ctrl, 0), 100, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowZoom::percentAfterKey(c.key, c.from), c.to);
    }
}

TEST(WindowZoom, OnlyTheStepsAreTakenFromTheSettings)
{
    for (const auto step : WindowZoom::steps)
        EXPECT_EQ(WindowZoom::toStep(step), step);
    // A value between two steps is not rounded to the nearer one, and one above the top is not cut
    // down to it: 110, 175 and 201 all give 100.
    for (const auto other : {0, -125, 99, 110, 175, 201, 400, 9999})
        EXPECT_EQ(WindowZoom::toStep(other), 100) << other;
}

TEST(WindowZoom, TheZoomStepsDownUntilTheWindowFits)
{
    // The editor is 979 x 434; the frame's title bar 40, its borders 4.
    const juce::Point<int> editor{979, 434};
    // In the order top, left, bottom, right, so the frame adds 8 to the width and 44 to the
    // height. It does not grow with the zoom.
    const juce::BorderSize<int> frame{40, 4, 4, 4};
    struct Case
    {
        const char* name;
        int chosen;
        juce::Rectangle<int> screen;
        float scale;
    };
    // The chosen step is an upper limit, and both sides must fit. At 1280 x 800, 150 % needs 979 *
    // 1.5 + 8 = 1476.5 in width, too much, while 125 % needs 1231.75 x 586.5 and fits. At a height
    // of 690, 150 % fails by 434 * 1.5 + 44 = 695. When not even 100 % fits, the scale leaves the
    // steps and follows the tighter side, down to smallestFitScale.
    const Case cases[] = {
        {"room for 200 %", 200, {0, 0, 2560, 1600}, 2.0f},
        {"1920 wide has no room for 200 % (1958 + borders)", 200, {0, 0, 1920, 1080}, 1.5f},
        {"a 1280 x 800 screen takes 125 %", 200, {0, 0, 1280, 800}, 1.25f},
        {"the height decides too", 200, {0, 0, 4000, 690}, 1.25f},
        {"a second screen's position does not matter", 150, {1920, -200, 1280, 800}, 1.25f},
        {"less than room for is kept", 125, {0, 0, 2560, 1600}, 1.25f},
        {"exactly the room for 100 %", 100, {0, 0, 979 + 8, 434 + 44}, 1.0f},
        // 1920 x 1080 at 2x is 960 x 540: narrower than the editor at 100 %.
        {"below 100 % when nothing fits", 200, {0, 0, 960, 540}, (960.0f - 8) / 979},
        {"but never below half size", 100, {0, 0, 300, 200}, WindowZoom::smallestFitScale},
        {"a stored value that is no step counts as 100 %", 175, {0, 0, 2560, 1600}, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(WindowZoom::fittingScale(c.chosen, editor, frame, c.screen), c.scale);
    }
    // One pixel short of the room for 100 %: shrunk, not left too large.
    EXPECT_LT(WindowZoom::fittingScale(100, editor, frame, {0, 0, 979 + 7, 434 + 44}), 1.0f);
}

TEST(WindowZoom, TheWindowIsKeptOnTheScreenTitleBarFirst)
{
    const juce::Rectangle<int> screen{0, 0, 1920, 1080};
    struct Case
    {
        const char* name;
        juce::Rectangle<int> window;
        juce::Point<int> placed;
    };
    // The window is the editor at 100 % with its frame, 979 + 8 by 434 + 44. Where it is larger
    // than the screen not all edges can be kept, and the top left corner wins.
    const Case cases[] = {
        {"inside stays", {100, 100, 987, 478}, {100, 100}},
        {"off the right edge comes back", {1500, 100, 987, 478}, {1920 - 987, 100}},
        {"off the bottom comes back", {100, 900, 987, 478}, {100, 1080 - 478}},
        {"title bar above the screen comes down", {100, -30, 987, 478}, {100, 0}},
        {"off the left edge comes back", {-200, 100, 987, 478}, {0, 100}},
        {"wider and taller than the screen: its title bar and left edge on it",
         {-50, -50, 2000, 1200},
         {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only the position may change, never the size. The limits are the screen's own edges and
        // not zero: on the screen to the left, which ends at x = 0, a window at -200 moves to
        // -987.
        const auto placed = WindowZoom::keptOnScreen(c.window, screen);
        EXPECT_EQ(placed.getPosition(), c.placed);
        EXPECT_EQ(placed.getWidth(), c.window.getWidth());
        EXPECT_EQ(placed.getHeight(), c.window.getHeight());
    }
    // A second screen left of the main one.
    EXPECT_EQ(WindowZoom::keptOnScreen({-200, 50, 987, 478}, {-1280, 0, 1280, 1024}).getPosition(),
              juce::Point<int>(-987, 50));
}

TEST(WindowZoom, ARightClickOpensTheMenuAnywhereButOnAControl)
{
    // The editor's layout in small: a picture over most of the window, with a label and a
    // control of its own, and a box beside it.
    juce::Component content, picture;
    juce::Label pictureLabel("Joy Stick", "Joy Stick");
    juce::TextButton control("U");
    juce::ComboBox box;
    // Parents do not own children added this way. The locals are destroyed in reverse order, so
    // each child goes before its parent.
    content.addAndMakeVisible(picture);
    picture.addAndMakeVisible(pictureLabel);
    picture.addAndMakeVisible(control);
    content.addAndMakeVisible(box);
    box.addItem("1", 1);
    // Stops the test if the box has no child, because getChildComponent(0) would then give a null
    // pointer that the loop below dereferences.
    ASSERT_GT(box.getNumChildComponents(), 0) << "the box's text is a part of its own";

    // What a component sits in counts as well as what it is: the label on the picture opens the
    // menu, but the part inside the box does not, as it belongs to a control.
    const std::pair<const juce::Component*, bool> cases[] = {
        {&content, true},
        {&picture, true},
        {&pictureLabel, true},
        {&control, false},
        {&box, false},
        {box.getChildComponent(0), false},
    };
    for (const auto& [clicked, opens] : cases)
        EXPECT_EQ(WindowZoom::rightClickOpensMenu(*clicked), opens) << clicked->getName();
}
