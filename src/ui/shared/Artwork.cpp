#include "ui/shared/Artwork.h"

Artwork Artwork::fromMemory(const void* normalData, int normalSize, const void* doubledData,
                            int doubledSize)
{
    return {juce::ImageCache::getFromMemory(normalData, normalSize),
            juce::ImageCache::getFromMemory(doubledData, doubledSize)};
}

const juce::Image& Artwork::forPixelScale(float pixelScale) const
{
    return pixelScale > 1.0f && doubled.isValid() ? doubled : normal;
}

void Artwork::draw(juce::Graphics& g, juce::Rectangle<float> area,
                   juce::RectanglePlacement placement) const
{
    const auto& image = forPixelScale(g.getInternalContext().getPhysicalPixelScaleFactor());
    g.drawImage(image, area, placement);
}

void ArtworkImage::setArtwork(const Artwork& artwork)
{
    doubled = artwork.doubled;
    setImage(artwork.normal);
}

void ArtworkImage::paint(juce::Graphics& g)
{
    const Artwork shown{getImage(), doubled};
    g.setOpacity(1.0f);
    shown.draw(g, getLocalBounds().toFloat(), getImagePlacement());
}
