// The About box: its texts, link, fonts, layout at its own size and at another
// width, and what it paints.
#include "ui/shared/AboutComponent.h"
#include "ui/PixelChecks.h"
#include "ui/shared/MakerInfo.h"

#include <gtest/gtest.h>

using PixelChecks::extentOf;
using PixelChecks::sameColour;

namespace
{
// The box's children by role. The pointers are not owned and are valid only as long as the box
// they came from.
struct Children
{
    juce::Label* title = nullptr;
    juce::Label* notice = nullptr;
    juce::HyperlinkButton* link = nullptr;
    juce::Label* version = nullptr;
    juce::TooltipWindow* tooltips = nullptr;
};

// The children in the order the box adds them: title, notice, link, version and the window
// that shows the link's tooltip.
Children childrenOf(AboutComponent& about)
{
    Children c;
    // With another number of children all pointers stay null, so the caller's ASSERT_TRUE fails
    // instead of a wrong child being tested.
    if (about.getNumChildComponents() != 5)
        return c;
    // Each cast gives null when the child at that index is of another type, so a changed order
    // shows up too, except between two labels.
    c.tooltips = dynamic_cast<juce::TooltipWindow*>(about.getChildComponent(4));
    c.title = dynamic_cast<juce::Label*>(about.getChildComponent(0));
    c.notice = dynamic_cast<juce::Label*>(about.getChildComponent(1));
    c.link = dynamic_cast<juce::HyperlinkButton*>(about.getChildComponent(2));
    c.version = dynamic_cast<juce::Label*>(about.getChildComponent(3));
    return c;
}

// Tells the letters from what surrounds them: text of 0xee (238) passes in each channel, the
// ground of 0x22 (34) fails, and the red link fails on green and blue. A blurred edge pixel counts
// once the letter covers a little over half of it.
bool isLightText(juce::Colour c)
{
    return c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 150;
}
} // namespace

TEST(AboutComponent, TextsLinkAndFonts)
{
    AboutComponent about;
    const auto c = childrenOf(about);
    // Ends the test here if a child is missing, before any pointer is followed.
    ASSERT_TRUE(c.title && c.notice && c.link && c.version && c.tooltips);

    EXPECT_EQ(c.title->getName(), "new label");
    EXPECT_EQ(c.title->getText(), "Quilla mini Plim");
    EXPECT_EQ(c.version->getName(), "VersionLabel");
    EXPECT_EQ(c.version->getText(), "v1.03 Build 39");
    EXPECT_EQ(c.notice->getText(), MakerInfo::noticeLine());
    // Without this, the comparison above would also pass with two empty texts.
    EXPECT_FALSE(MakerInfo::noticeLine().isEmpty());

    EXPECT_EQ(c.link->getButtonText(), "About Us");
    EXPECT_EQ(c.link->getURL().toString(false), MakerInfo::webAddress());
    EXPECT_EQ(c.link->getTooltip(), MakerInfo::webAddress());
    // The box brings the window that shows it: the editor keeps none while it idles.
    EXPECT_EQ(c.tooltips->getParentComponent(), &about);
    EXPECT_EQ(c.link->findColour(juce::HyperlinkButton::textColourId).getARGB(), 0xffff0000u);

    struct FontCase
    {
        juce::Label* label;
        float height;
        bool bold;
        juce::Justification justification;
    };
    // Colours and visibility are the same for all three labels, so the table holds just what
    // differs.
    for (const auto& f : {FontCase{c.title, 50.0f, true, juce::Justification::centred},
                          FontCase{c.notice, 15.0f, false, juce::Justification::centredLeft},
                          FontCase{c.version, 18.0f, false, juce::Justification::centred}})
    {
        SCOPED_TRACE(f.label->getText());
        EXPECT_FLOAT_EQ(f.label->getFont().getHeight(), f.height);
        EXPECT_EQ(f.label->getFont().isBold(), f.bold);
        EXPECT_EQ(f.label->getJustificationType().getFlags(), f.justification.getFlags());
        EXPECT_FALSE(f.label->isEditable());
        EXPECT_EQ(f.label->findColour(juce::Label::textColourId).getARGB(), 0xffeeeeeeu);
        EXPECT_EQ(f.label->findColour(juce::TextEditor::textColourId).getARGB(), 0xffeeeeeeu);
        // Zero is fully transparent.
        EXPECT_EQ(f.label->findColour(juce::TextEditor::backgroundColourId).getARGB(), 0u);
        EXPECT_TRUE(f.label->isVisible());
    }
    EXPECT_TRUE(c.link->isVisible());
}

TEST(AboutComponent, LayoutAtItsSizeAndAtAnother)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> title, version, notice, link;
    };
    // The second case is 200 wider and 42 higher. Title and version move right by half the extra
    // width (10 to 110, 16 to 116), which keeps the title's centre at 250 of 500 and 350 of 700.
    // The notice stays put, and the link follows the bottom edge alone (242 to 284), keeping its x
    // of 393.
    const Case cases[] = {
        {500, 278, {10, 72, 480, 56}, {16, 128, 150, 24}, {13, 243, 170, 24}, {393, 242, 94, 24}},
        {700, 320, {110, 72, 480, 56}, {116, 128, 150, 24}, {13, 243, 170, 24}, {393, 284, 94, 24}},
    };

    AboutComponent about;
    EXPECT_EQ(about.getWidth(), 500);
    EXPECT_EQ(about.getHeight(), 278);
    const auto c = childrenOf(about);
    // The tooltip window is left out, as no layout is expected of it here.
    ASSERT_TRUE(c.title && c.notice && c.link && c.version);

    for (const auto& k : cases)
    {
        SCOPED_TRACE(juce::String(k.w) + " x " + juce::String(k.h));
        // The first case repeats the size the box already has, so it checks the layout made at
        // construction. The second makes the box lay itself out again before setSize returns.
        about.setSize(k.w, k.h);
        EXPECT_EQ(c.title->getBounds(), k.title);
        EXPECT_EQ(c.version->getBounds(), k.version);
        EXPECT_EQ(c.notice->getBounds(), k.notice);
        EXPECT_EQ(c.link->getBounds(), k.link);
    }
}

TEST(AboutComponent, PaintsDarkGroundWithCentredTitleAndRedLink)
{
    for (int width : {500, 640})
    {
        SCOPED_TRACE(width);
        AboutComponent about;
        about.setSize(width, 278);
        // At scale 1 a pixel of the image is a unit of the box, so the areas below use layout
        // coordinates.
        const auto image = about.createComponentSnapshot(about.getLocalBounds(), true, 1.0f);

        // Two points near the edges, clear of all the children's bounds.
        EXPECT_TRUE(sameColour(image.getPixelAt(1, 1), juce::Colour(0xff222222), 0));
        EXPECT_TRUE(sameColour(image.getPixelAt(width - 2, 30), juce::Colour(0xff222222), 0));

        // The title's letters sit around the middle of the box.
        const auto title = extentOf(image, {0, 72, width, 56}, isLightText);
        ASSERT_FALSE(title.isEmpty());
        // The letters' own shapes are not quite symmetrical, hence a few pixels of tolerance.
        EXPECT_NEAR(title.getCentreX(), width / 2, 3);
        EXPECT_GT(title.getHeight(), 25); // 50-pixel letters

        // The version line is light text in its own band, starting near the left.
        const auto version = extentOf(image, {0, 128, width, 24}, isLightText);
        ASSERT_FALSE(version.isEmpty());

        // The link's text is red.
        const auto link =
            extentOf(image, {393, 242, 94, 24},
                     [](juce::Colour p) { return p.getRed() > 200 && p.getGreen() < 80; });
        // The same area serves both widths because the link's x does not depend on the width.
        // Light text would fail the test on green, and the dark ground on red.
        EXPECT_FALSE(link.isEmpty());
    }
}
