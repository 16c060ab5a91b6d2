/*
 * Turns a wished-for zoom into one the screen has room for, and places the window so that its
 * title bar stays in reach. A key press is mapped to a neighbouring step, and fittingScale then
 * lowers the chosen step until content and frame fit the user area. keepFrameOnScreen adds the
 * frame from frameOf to the content, has keptOnScreen move the sum, and takes the frame off again.
 * The functions hold no state: the caller keeps the current percentage and passes it in.
 */
#include "ui/shared/WindowZoom.h"

#include <algorithm>

namespace WindowZoom
{
int toStep(int percent)
{
    return std::find(steps.begin(), steps.end(), percent) != steps.end() ? percent : defaultPercent;
}

int stepAbove(int percent)
{
    // The first step strictly greater: 125 gives 150, and 200 finds none and stays 200.
    const auto next = std::upper_bound(steps.begin(), steps.end(), percent);
    return next != steps.end() ? *next : steps.back();
}

int stepBelow(int percent)
{
    // The first step not below percent, so the one before it is strictly smaller: 150 gives 125,
    // while 100 is the first step and stays.
    const auto at = std::lower_bound(steps.begin(), steps.end(), percent);
    return at != steps.begin() ? *std::prev(at) : steps.front();
}

std::optional<int> percentAfterKey(const juce::KeyPress& key, int percent)
{
    const auto modifiers = key.getModifiers();
    // Ctrl together with Alt is left alone, which also covers AltGr where the system reports it as
    // both.
    if (!modifiers.isCommandDown() || modifiers.isAltDown())
        return std::nullopt;
    // Shift is left free: on many layouts "+" is Shift with "=".
    const auto code = key.getKeyCode();
    const auto character = key.getTextCharacter();
    struct Row
    {
        int keyCode;
        int (*zoom)(int);
    };
    static const Row rows[] = {
        {'=', stepAbove},
        {'+', stepAbove},
        {juce::KeyPress::numberPadAdd, stepAbove},
        {'-', stepBelow},
        {'_', stepBelow},
        {juce::KeyPress::numberPadSubtract, stepBelow},
        {'0', [](int) { return defaultPercent; }},
        {juce::KeyPress::numberPad0, [](int) { return defaultPercent; }},
    };
    // Either the key code or the typed character may match, since layouts differ in which of the
    // two carries the sign. A character of 0 means the key typed none.
    for (const auto& row : rows)
        if (code == row.keyCode || (character != 0 && static_cast<int>(character) == row.keyCode))
            return row.zoom(percent);
    return std::nullopt;
}

float fittingScale(int chosenPercent, juce::Point<int> contentSize, juce::BorderSize<int> frame,
                   juce::Rectangle<int> userArea)
{
    const auto roomWidth = static_cast<float>(userArea.getWidth() - frame.getLeftAndRight());
    const auto roomHeight = static_cast<float>(userArea.getHeight() - frame.getTopAndBottom());
    // Rounds to whole pixels before comparing: a width of 333 at 1.5 is 499.5 and so needs room
    // for 500.
    const auto fits = [&](float scale)
    {
        return std::round(static_cast<float>(contentSize.x) * scale) <= roomWidth &&
               std::round(static_cast<float>(contentSize.y) * scale) <= roomHeight;
    };
    const auto chosen = toStep(chosenPercent);
    // From the largest step down, so the first hit is the best. With 150 chosen, content 1000 wide
    // and room for 1300, 200 is passed over, 150 needs 1500, and 125 needs 1250 and is taken.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        if (*step <= chosen && fits(static_cast<float>(*step) / 100.0f))
            return static_cast<float>(*step) / 100.0f;

    // An empty size must not reach the divisions below.
    if (contentSize.x <= 0 || contentSize.y <= 0)
        return 1.0f;
    // The tighter direction decides: 1000 x 800 in a room of 800 x 720 gives min(0.8, 0.9) = 0.8.
    const auto largest = std::min(roomWidth / static_cast<float>(contentSize.x),
                                  roomHeight / static_cast<float>(contentSize.y));
    return std::clamp(largest, smallestFitScale, 1.0f);
}

bool rightClickOpensMenu(const juce::Component& clicked)
{
    // The click lands on the innermost component, which may be a child of the control, so its
    // parents are looked at too.
    for (auto* part = &clicked; part != nullptr; part = part->getParentComponent())
        if (dynamic_cast<const juce::Button*>(part) != nullptr ||
            dynamic_cast<const juce::ComboBox*>(part) != nullptr)
            return false;
    return true;
}

juce::Rectangle<int> keptOnScreen(juce::Rectangle<int> outer, juce::Rectangle<int> userArea)
{
    // The left edge is applied last and so wins: a window 1200 wide at 50 in an area from 0 to
    // 1000 is first moved to -200, then back to 0.
    const auto x =
        std::max(userArea.getX(), std::min(outer.getX(), userArea.getRight() - outer.getWidth()));
    const auto y =
        std::max(userArea.getY(), std::min(outer.getY(), userArea.getBottom() - outer.getHeight()));
    return outer.withPosition(x, y);
}

juce::BorderSize<int> frameOf(const juce::ComponentPeer* peer)
{
    // A frame of all zeros counts as not known yet and falls through to the guess.
    if (peer != nullptr)
        if (const auto known = peer->getFrameSizeIfPresent(); known && !known->isEmpty())
        {
            // The peer counts in the desktop's units times its global scale.
            const auto global = juce::Desktop::getInstance().getGlobalScaleFactor();
            const auto toDesktop = [global](int size)
            { return juce::roundToInt(static_cast<float>(size) / global); };
            return {toDesktop(known->getTop()), toDesktop(known->getLeft()),
                    toDesktop(known->getBottom()), toDesktop(known->getRight())};
        }
    return {40, 4, 4, 4};
}

void keepFrameOnScreen(juce::Component& window)
{
    // A window's own bounds are counted in its own scale; the screens in the desktop's.
    const auto scale =
        window.getDesktopScaleFactor() / juce::Desktop::getInstance().getGlobalScaleFactor();
    const auto content = (window.getBounds().toFloat() * scale).getSmallestIntegerContainer();
    const auto* screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect(content);
    if (screen == nullptr)
        return;
    const auto frame = frameOf(window.getPeer());
    // The frame is taken off again so that content is compared with content: content at y 10 under
    // a 40 high title bar has its outer top at -30, is moved to 0, and ends at y 40.
    const auto kept = frame.subtractedFrom(keptOnScreen(frame.addedTo(content), screen->userArea));
    // Divided by scale to get back to the window's own units; an unmoved window is left alone, so
    // rounding cannot shift it.
    if (kept.getPosition() != content.getPosition())
        window.setTopLeftPosition((kept.getPosition().toFloat() / scale).roundToInt());
}
} // namespace WindowZoom
