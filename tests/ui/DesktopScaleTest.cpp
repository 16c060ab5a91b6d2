// The desktop's scale read from the X resources (Xft.dpi), and the pictures drawn from their
// 2x artwork where the screen is finer than 1x.
#include "ui/shared/DesktopScale.h"
#include "ui/shared/Artwork.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

// Feeds resource texts straight to the parser, so no X server is needed.
TEST(DesktopScale, XftDpiIsReadFromTheResources)
{
    struct Case
    {
        const char* name;
        const char* resources;
        std::optional<double> dpi;
    };
    // A refused value must give an empty optional, not 0, and it cancels an earlier good line
    // instead of being skipped. The key has to match as a whole, so neither XTerm*dpi nor Xft.dpis
    // counts, while a dot or a star may stand between Xft and dpi.
    const Case cases[] = {
        {"as xrdb -query prints it", "Xft.dpi:\t192\n", 192.0},
        {"among other resources", "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0},
        {"spaces and no line end", "  Xft.dpi :  120", 120.0},
        {"a fraction", "Xft.dpi: 110.5", 110.5},
        {"the loose binding", "Xft*dpi: 168", 168.0},
        {"the last line wins", "Xft.dpi: 96\nXft.dpi: 192", 192.0},
        {"a later bad line takes it back", "Xft.dpi: 192\nXft.dpi: big", std::nullopt},
        {"none", "Xft.antialias: 1\nXcursor.size: 24", std::nullopt},
        {"nothing at all", "", std::nullopt},
        {"a comment", "! Xft.dpi: 192", std::nullopt},
        {"another program's dpi", "XTerm*dpi: 192\nXft.dpis: 192", std::nullopt},
        {"not a number", "Xft.dpi: 192dpi", std::nullopt},
        {"empty", "Xft.dpi:", std::nullopt},
        {"zero", "Xft.dpi: 0", std::nullopt},
        {"negative", "Xft.dpi: -192", std::nullopt},
        {"two points", "Xft.dpi: 1.9.2", std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Exact comparison works because every expected number, 110.5 included, has an exact
        // double.
        EXPECT_EQ(DesktopScale::parseXftDpi(c.resources), c.dpi);
    }
}

TEST(DesktopScale, DotsPerInchGiveTheScale)
{
    // The scale is dpi / 96, held between 1 and 4: 120 / 96 = 1.25, while 72 would give 0.75 and
    // becomes 1, and 960 would give 10 and becomes 4.
    const std::pair<double, double> cases[] = {
        {96.0, 1.0},
        {120.0, 1.25},
        {144.0, 1.5},
        {192.0, 2.0},
        {288.0, 3.0},
        // Below 96 the editor is not drawn smaller than it is made; beyond 4x no screen needs.
        {72.0, 1.0},
        {1.0, 1.0},
        {960.0, 4.0},
    };
    for (const auto& [dpi, scale] : cases)
        EXPECT_DOUBLE_EQ(DesktopScale::scaleForDpi(dpi), scale) << dpi << " dpi";
}

TEST(Artwork, FinerScreensDrawTheDoubledImage)
{
    // A picture whose two images differ in colour, so that the drawing shows which was used.
    const auto filled = [](int w, int h, juce::Colour colour)
    {
        juce::Image image(juce::Image::ARGB, w, h, false);
        image.clear(image.getBounds(), colour);
        return image;
    };
    const juce::Colour normalColour(0xffcc0000), doubledColour(0xff0000cc);
    ArtworkImage picture;
    picture.setArtwork({filled(4, 2, normalColour), filled(8, 4, doubledColour)});
    // The same size as the 1x image, so the picture fills the whole canvas at each scale.
    picture.setBounds(0, 0, 4, 2);
    EXPECT_EQ(picture.getImage().getWidth(), 4) << "the component's image is the 1x one";

    struct Case
    {
        float pixelScale;
        juce::Colour drawn;
    };
    // 1.25 is the telling case: the doubled image is used as soon as the scale passes 1, not only
    // from 2 on.
    for (const auto& c : {Case{1.0f, normalColour}, Case{1.25f, doubledColour},
                          Case{2.0f, doubledColour}, Case{3.0f, doubledColour}})
    {
        SCOPED_TRACE(c.pixelScale);
        const auto w = juce::roundToInt(4 * c.pixelScale), h = juce::roundToInt(2 * c.pixelScale);
        juce::Image canvas(juce::Image::ARGB, w, h, true);
        {
            // The inner scope ends the drawing before the canvas is read.
            juce::Graphics g(canvas);
            // Stands in for a finer screen: the picture has to find the scale from the graphics
            // context it is given.
            g.addTransform(juce::AffineTransform::scale(c.pixelScale));
            picture.paintEntireComponent(g, false);
        }
        // The middle, away from edges that scaling might blend. Each image is a single opaque
        // colour, so scaling leaves that colour unchanged. At scale 3 the canvas is 12 x 6 and the
        // pixel read is (6, 3).
        EXPECT_EQ(canvas.getPixelAt(w / 2, h / 2), c.drawn);
    }

    // Without a doubled image the normal one is drawn at every scale.
    const Artwork single{filled(4, 2, normalColour), {}};
    EXPECT_EQ(single.forPixelScale(2.0f).getWidth(), 4);
}

TEST(Artwork, TheDoubledImageIsDecodedOnlyWhenAFinerScreenDrawsIt)
{
    // The keyboard picture as the editor makes it, and a copy made before anything is drawn.
    const auto picture = Artwork::fromMemory(BinaryData::kbd3_png, BinaryData::kbd3_pngSize,
                                             BinaryData::kbd32x_png, BinaryData::kbd32x_pngSize);
    const auto copy = picture;
    // A null image has width and height 0, and the size checks below would then pass with 0 = 0 *
    // 2.
    ASSERT_TRUE(picture.normal.isValid());

    const auto drawAt = [&](float pixelScale)
    {
        // Large enough for the 4 x 4 area at scale 2, which covers 8 x 8 pixels.
        juce::Image canvas(juce::Image::ARGB, 8, 8, true);
        juce::Graphics g(canvas);
        g.addTransform(juce::AffineTransform::scale(pixelScale));
        picture.draw(g, {0.0f, 0.0f, 4.0f, 4.0f});
    };
    // The 1x drawing has to come first: once the doubled image is made, this check could no longer
    // tell who asked for it.
    drawAt(1.0f);
    EXPECT_FALSE(picture.isDoubledImageMade()) << "a 1x screen never needs the doubled image";

    drawAt(2.0f);
    // Checked before forPixelScale is called, so that the drawing alone accounts for the image.
    ASSERT_TRUE(picture.isDoubledImageMade());
    const auto& doubled = picture.forPixelScale(2.0f);
    EXPECT_EQ(doubled.getWidth(), picture.normal.getWidth() * 2) << "still sharp at 2x";
    EXPECT_EQ(doubled.getHeight(), picture.normal.getHeight() * 2);
    EXPECT_TRUE(copy.isDoubledImageMade()) << "copies share the one decoded image";
    // Comparing two juce::Image objects asks whether they share the same pixel data, not whether
    // the pixels look alike, so a second decoding would fail here.
    EXPECT_EQ(copy.forPixelScale(2.0f), doubled);
}
