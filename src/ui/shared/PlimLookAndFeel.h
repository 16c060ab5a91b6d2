// The drawing style of the mappable control widgets: JUCE's fourth-generation
// look with rounded button backgrounds of adjustable radius, a translucent white
// tooltip, a grey-highlighted resizer grip and a translucent tree selection.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

class PlimLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PlimLookAndFeel();
    ~PlimLookAndFeel() override;

    /** Corner size of button backgrounds in pixels; 5 after construction. */
    void setCornerRadius(float radius) { cornerRadius = radius; }
    float getCornerRadius() const { return cornerRadius; }

    void drawButtonBackground(juce::Graphics& g, juce::Button& button,
                              const juce::Colour& background, bool highlighted, bool down) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
    void drawStretchableLayoutResizerBar(juce::Graphics& g, int width, int height,
                                         bool isVerticalBar, bool isMouseOver,
                                         bool isMouseDragging) override;

    /** The keyboard focus ring. */
    /** The contrast it keeps at least with every surface it is drawn on (WCAG's 3:1 for
        the parts of a control a user must see). */
    static constexpr double minimumFocusContrast = 3.0;
    /** Its colour where that contrast allows: a blue as far from black text as from the
        light greys of the program's windows. */
    static constexpr juce::uint32 focusRingAccent = 0xff1d5fe0;
    /** The contrast ratio of two opaque colours, from their relative luminance as WCAG
        defines it: 1 for the same luminance, 21 for black and white. */
    static double contrastRatio(juce::Colour a, juce::Colour b);
    /** The colours of a ring: its own, and where that alone cannot stand out from every
        surface around it, an edge of the opposite colour on both sides. */
    struct FocusRingColours
    {
        juce::Colour ring;
        std::optional<juce::Colour> edge;

        /** The contrast the ring keeps with a surface beside it: its colour's, or with an
            edge, the better of its two colours' (one of them always borders the surface). */
        double contrastWith(juce::Colour surface) const;
    };
    /** The ring's colours on these surfaces: the accent where it keeps the minimum contrast
        with all of them; else black or white, whichever keeps more with the worst one,
        edged with the other where even that one falls short somewhere (surfaces both dark
        and mid-grey, as around the joystick). */
    static FocusRingColours focusRingColoursOn(const std::vector<juce::Colour>& surfaces);
    /** The width of an edged ring's edges, in pixels. */
    static constexpr int focusRingEdge = 1;
    /** Draws the ring just inside `area`, `thickness` wide, with rounded corners; an edge
        takes `focusRingEdge` more pixels on each side of it. */
    static void drawFocusRing(juce::Graphics& g, juce::Rectangle<float> area, float thickness,
                              const FocusRingColours& colours);

private:
    float cornerRadius = 5.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlimLookAndFeel)
};
