// The program's pictures, each drawn from an image at its own size and one at twice that,
// so that it stays sharp on screens that draw the editor at 2x or zoomed.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A picture as two images: `normal` at the size it is shown at, `doubled` at twice that
    size (an invalid image when there is none). */
struct Artwork
{
    juce::Image normal;
    juce::Image doubled;

    /** Both images from the program's embedded data. */
    static Artwork fromMemory(const void* normalData, int normalSize, const void* doubledData,
                              int doubledSize);

    /** The image to draw into a context that puts `pixelScale` physical pixels on each of
        the program's units: the doubled one above 1 when there is one, else the normal. */
    const juce::Image& forPixelScale(float pixelScale) const;

    /** Draws the picture into `area` (in g's units), with the image that suits g's scale. */
    void draw(juce::Graphics& g, juce::Rectangle<float> area,
              juce::RectanglePlacement placement = juce::RectanglePlacement::stretchToFit) const;
};

/** An image component that shows an Artwork: its normal image is the component's image (what
    getImage() returns, and what it draws at 1x); on a finer screen it draws the doubled one
    into the same place. */
class ArtworkImage : public juce::ImageComponent
{
public:
    using juce::ImageComponent::ImageComponent;

    void setArtwork(const Artwork& artwork);
    void paint(juce::Graphics& g) override;

private:
    juce::Image doubled;
};
