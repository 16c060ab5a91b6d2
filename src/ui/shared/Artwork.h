// The program's pictures, each drawn from an image at its own size and one at twice that,
// so that it stays sharp on screens that draw the editor at 2x or zoomed.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A picture as two images: `normal` at the size it is shown at, and one at twice that size
    (none when the picture has no such image).

    The doubled image of embedded data is decoded the first time a finer screen draws it:
    on a 1x screen it never takes memory or start-up time. Copies of an Artwork share the
    doubled image, so it is decoded once for all of them. */
class Artwork
{
public:
    Artwork() = default;

    /** A picture from images already made; `doubled` may be an invalid image. */
    Artwork(juce::Image normalImage, juce::Image doubledImage);

    /** The normal image from the program's embedded data now, the doubled one from its
        data when it is first asked for. The data must live as long as the program. */
    static Artwork fromMemory(const void* normalData, int normalSize, const void* doubledData,
                              int doubledSize);

    /** The image to draw into a context that puts `pixelScale` physical pixels on each of
        the program's units: the doubled one above 1 when there is one, else the normal. */
    const juce::Image& forPixelScale(float pixelScale) const;

    /** Whether the doubled image has been made (it is, once a finer screen asked for it). */
    bool isDoubledImageMade() const;

    /** Draws the picture into `area` (in g's units), with the image that suits g's scale. */
    void draw(juce::Graphics& g, juce::Rectangle<float> area,
              juce::RectanglePlacement placement = juce::RectanglePlacement::stretchToFit) const;

    /** The image at the size the picture is shown at. */
    juce::Image normal;

private:
    /** The doubled image, or the embedded data it is made from when first needed. */
    struct Doubled
    {
        const void* data = nullptr;
        int size = 0;
        juce::Image image;
    };
    std::shared_ptr<Doubled> doubled;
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
    Artwork shown;
};
