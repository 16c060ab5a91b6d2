// Small helpers for the component tests that draw into an image and look at
// its pixels.
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace PixelChecks
{
/** Colours equal within tol per channel: drawing into a premultiplied image and
    reading back rounds each channel a little. */
inline ::testing::AssertionResult sameColour(juce::Colour actual, juce::Colour expected,
                                             int tol = 2)
{
    const auto near = [tol](int a, int b) { return std::abs(a - b) <= tol; };
    if (near(actual.getAlpha(), expected.getAlpha()) && near(actual.getRed(), expected.getRed()) &&
        near(actual.getGreen(), expected.getGreen()) && near(actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString(true)
                                         << ", expected " << expected.toDisplayString(true);
}

/** The smallest rectangle holding every pixel of image inside area for which
    pick is true; empty when there is none. */
template <typename Pick>
juce::Rectangle<int> extentOf(const juce::Image& image, juce::Rectangle<int> area, Pick pick)
{
    int left = area.getRight(), top = area.getBottom(), right = area.getX() - 1,
        bottom = area.getY() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pick(image.getPixelAt(x, y)))
            {
                left = juce::jmin(left, x);
                right = juce::jmax(right, x);
                top = juce::jmin(top, y);
                bottom = juce::jmax(bottom, y);
            }
    if (right < left)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}
} // namespace PixelChecks
