/*
 * Picks between a picture's two images by the pixel scale of the context being drawn into,
 * decoding the doubled one on first demand. draw() asks forPixelScale() for the image, and
 * ArtworkImage paints through draw(). Copies share one Doubled record, so a decode through one
 * serves the rest.
 */
#include "ui/shared/Artwork.h"

Artwork::Artwork(juce::Image normalImage, juce::Image doubledImage) : normal(std::move(normalImage))
{
    if (doubledImage.isValid())
        doubled = std::make_shared<Doubled>(Doubled{nullptr, 0, std::move(doubledImage)});
}

Artwork Artwork::fromMemory(const void* normalData, int normalSize, const void* doubledData,
                            int doubledSize)
{
    Artwork artwork;
    artwork.normal = juce::ImageCache::getFromMemory(normalData, normalSize);
    if (doubledData != nullptr && doubledSize > 0)
        artwork.doubled = std::make_shared<Doubled>(Doubled{doubledData, doubledSize, {}});
    return artwork;
}

const juce::Image& Artwork::forPixelScale(float pixelScale) const
{
    // A scale of exactly 1 takes the normal image; 1.25 already takes the doubled one.
    if (pixelScale <= 1.0f || doubled == nullptr)
        return normal;
    if (!doubled->image.isValid() && doubled->data != nullptr)
    {
        // The cache hands every picture made from the same data the same image.
        doubled->image = juce::ImageCache::getFromMemory(doubled->data, doubled->size);
        // Clearing the pointer limits decoding to one attempt: if it fails, later calls skip it
        // and return the normal image.
        doubled->data = nullptr;
    }
    return doubled->image.isValid() ? doubled->image : normal;
}

bool Artwork::isDoubledImageMade() const
{
    return doubled != nullptr && doubled->image.isValid();
}

void Artwork::draw(juce::Graphics& g, juce::Rectangle<float> area,
                   juce::RectanglePlacement placement) const
{
    // The scale is read on each draw, so a move to a finer screen needs no notice.
    const auto& image = forPixelScale(g.getInternalContext().getPhysicalPixelScaleFactor());
    g.drawImage(image, area, placement);
}

void ArtworkImage::setArtwork(const Artwork& artwork)
{
    shown = artwork;
    setImage(artwork.normal);
}

void ArtworkImage::paint(juce::Graphics& g)
{
    // Images are drawn with the context's current opacity, so it is set to full first.
    g.setOpacity(1.0f);
    shown.draw(g, getLocalBounds().toFloat(), getImagePlacement());
}
