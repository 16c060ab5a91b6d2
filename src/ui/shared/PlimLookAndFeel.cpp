/*
 * Paints buttons, tooltips and resizer grips, and chooses and draws a focus ring that stands out
 * from given surfaces. The ring's colours rest on contrast ratios, which are computed from
 * relative luminances: focusRingColoursOn tries the accent, then black and white, against the
 * worst surface, and drawFocusRing paints a result of that kind. The ring functions are static and
 * keep no state, while button painting reads the corner radius at each call.
 */
#include "ui/shared/PlimLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace LookAndFeelHelpers
{
// Bold, centred tooltip text in balanced lines no wider than 400 pixels.
juce::TextLayout layoutTooltipText(const juce::String& text, juce::Colour colour)
{
    constexpr float fontSize = 13.0f;
    constexpr int maxWidth = 400;

    juce::AttributedString s;
    s.setJustification(juce::Justification::centred);
    s.append(text, juce::Font(fontSize, juce::Font::bold), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths(s, (float)maxWidth);
    return layout;
}
} // namespace LookAndFeelHelpers

/** A colour's relative luminance, from its linearised sRGB channels. */
double relativeLuminance(juce::Colour c)
{
    // Undoes the sRGB curve, which is a straight line near black and a power curve above it.
    // Channel 10 is 0.039, so it takes the line and gives about 0.003; channel 255 gives 1.
    const auto linear = [](juce::uint8 channel)
    {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) +
           0.0722 * linear(c.getBlue());
}

/** The lowest contrast of `colour` with any of the surfaces. */
double worstContrast(juce::Colour colour, const std::vector<juce::Colour>& surfaces)
{
    // No pair of opaque colours exceeds 21, so it is a neutral start. An empty list returns it
    // unchanged, and the accent is then accepted.
    double worst = 21.0;
    for (const auto& surface : surfaces)
        worst = std::min(worst, PlimLookAndFeel::contrastRatio(colour, surface));
    return worst;
}
} // namespace

PlimLookAndFeel::PlimLookAndFeel()
{
    setColour(juce::TreeView::selectedItemBackgroundColourId, juce::Colour(0x99ffffff));
}

PlimLookAndFeel::~PlimLookAndFeel() = default;

void PlimLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                           const juce::Colour& background, bool highlighted,
                                           bool down)
{
    // The outline is stroked one pixel wide along this edge, so half a pixel of inset keeps its
    // outer half inside the button.
    const auto bounds = button.getLocalBounds().toFloat().reduced(0.5f, 0.5f);

    auto base = background.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    // A pressed button is usually under the mouse as well, so the pressed state is tested first
    // and gets the stronger shift.
    if (down)
        base = base.contrasting(0.2f);
    else if (highlighted)
        base = base.contrasting(0.05f);

    g.setColour(base);

    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop();
    const bool bottom = button.isConnectedOnBottom();
    // The outline colour is the button's own (or this look's), never a parent's.
    const auto outline = button.findColour(juce::ComboBox::outlineColourId, false);

    if (left || right || top || bottom)
    {
        juce::Path path;
        // A corner is round only if neither of the sides meeting there joins a neighbour. A button
        // connected only on its left has two square left corners and two round right ones.
        path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(),
                                 bounds.getHeight(), cornerRadius, cornerRadius, !(left || top),
                                 !(right || top), !(left || bottom), !(right || bottom));
        g.fillPath(path);
        g.setColour(outline);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    else
    {
        g.fillRoundedRectangle(bounds, cornerRadius);
        g.setColour(outline);
        g.drawRoundedRectangle(bounds, cornerRadius, 1.0f);
    }
}

void PlimLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width,
                                  int height)
{
    g.setColour(juce::Colour(0x99ffffff));
    g.fillRect(0, 0, width, height);

    LookAndFeelHelpers::layoutTooltipText(text, findColour(juce::TooltipWindow::textColourId))
        .draw(g, juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)height));
}

void PlimLookAndFeel::drawStretchableLayoutResizerBar(juce::Graphics& g, int width, int height,
                                                      bool /*isVerticalBar*/, bool isMouseOver,
                                                      bool isMouseDragging)
{
    auto alpha = 0.5f;
    if (isMouseOver || isMouseDragging)
    {
        g.fillAll(juce::Colours::grey.withAlpha(0.8f));
        alpha = 1.0f;
    }

    const auto cx = (float)width * 0.5f;
    const auto cy = (float)height * 0.5f;
    // The shorter side sets the radius, so the grip fits a bar of either direction: 8 by 100
    // pixels gives a radius of 3.2.
    const auto r = (float)juce::jmin(width, height) * 0.4f;

    // The radial gradient is white at the grip's bottom rim and reaches black about five radii
    // away. The top rim is two radii away, so it is only some 40 percent of the way to black.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(alpha), cx + r * 0.1f,
                                           cy + r, juce::Colours::black.withAlpha(alpha), cx,
                                           cy - r * 4.0f, true));
    g.fillEllipse(cx - r, cy - r, r * 2.0f, r * 2.0f);
}

double PlimLookAndFeel::contrastRatio(juce::Colour a, juce::Colour b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double PlimLookAndFeel::FocusRingColours::contrastWith(juce::Colour surface) const
{
    const double own = contrastRatio(ring, surface);
    return edge.has_value() ? std::max(own, contrastRatio(*edge, surface)) : own;
}

PlimLookAndFeel::FocusRingColours
PlimLookAndFeel::focusRingColoursOn(const std::vector<juce::Colour>& surfaces)
{
    const juce::Colour accent(focusRingAccent);
    if (worstContrast(accent, surfaces) >= minimumFocusContrast)
        return {accent, std::nullopt};
    const auto black = juce::Colours::black;
    const auto white = juce::Colours::white;
    // For surfaces of luminance 0 and 0.4, the accent has already failed with about 2.4 on the
    // lighter one. Black keeps 1 at worst and white 1.05 / 0.45 = 2.3, so the ring is white; that
    // is still below 3, so it gets a black edge.
    const double onBlack = worstContrast(black, surfaces);
    const double onWhite = worstContrast(white, surfaces);
    const auto ring = onBlack >= onWhite ? black : white;
    if (std::max(onBlack, onWhite) >= minimumFocusContrast)
        return {ring, std::nullopt};
    return {ring, ring == black ? white : black};
}

void PlimLookAndFeel::drawFocusRing(juce::Graphics& g, juce::Rectangle<float> area, float thickness,
                                    const FocusRingColours& colours)
{
    if (colours.edge.has_value())
    {
        // The edge is one wide band that the ring then covers in the middle, so it must be drawn
        // first. With thickness 2 and edge 1, the band fills pixels 0 to 4 from the border and the
        // ring 1 to 3, leaving one pixel of edge on each side.
        const auto edge = static_cast<float>(focusRingEdge);
        g.setColour(*colours.edge);
        g.drawRoundedRectangle(area.reduced((thickness + 2.0f * edge) / 2.0f),
                               (thickness + edge) * 2.0f, thickness + 2.0f * edge);
        area = area.reduced(edge);
    }
    g.setColour(colours.ring);
    g.drawRoundedRectangle(area.reduced(thickness / 2.0f), thickness * 2.0f, thickness);
}
