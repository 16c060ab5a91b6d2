// The drawing style of the mappable control widgets: JUCE's fourth-generation
// look with rounded button backgrounds of adjustable radius, a translucent white
// tooltip, a grey-highlighted resizer grip and a translucent tree selection.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

private:
    float cornerRadius = 5.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlimLookAndFeel)
};
