// The widgets' look drawn into images: button corners and colours, the tooltip
// panel and text, the resizer grip.
#include "ui/shared/PlimLookAndFeel.h"
#include "ui/PixelChecks.h"

#include <gtest/gtest.h>

using PixelChecks::extentOf;
using PixelChecks::sameColour;

namespace
{
constexpr int buttonWidth = 60;
constexpr int buttonHeight = 24;
const juce::Colour background(0xff3366cc);
const juce::Colour outline(0xff00ff00);

struct DrawnButton
{
    juce::TextButton button;
    juce::Image image{juce::Image::ARGB, buttonWidth, buttonHeight, true};

    DrawnButton()
    {
        button.setBounds(0, 0, buttonWidth, buttonHeight);
        button.setColour(juce::ComboBox::outlineColourId, outline);
    }

    void draw(PlimLookAndFeel& look, bool highlighted = false, bool down = false)
    {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        look.drawButtonBackground(g, button, background, highlighted, down);
    }

    juce::Colour at(int x, int y) const { return image.getPixelAt(x, y); }
};

// Covered by the drawing (anti-aliasing leaves a pixel on a straight edge a
// little short of full alpha).
bool isDrawn(juce::Colour c)
{
    return c.getAlpha() > 200;
}
} // namespace

TEST(PlimLookAndFeel, CornerRadiusIsFiveUntilChanged)
{
    PlimLookAndFeel look;
    DrawnButton b;

    // The corner's outline crosses pixel (1, 1) for radius 5 and pixel (3, 3) for
    // radius 12, so those pixels are partly covered; a radius one pixel larger
    // leaves them (nearly) empty, one pixel smaller (nearly) full.
    const auto partlyCovered = [](juce::Colour c)
    { return c.getAlpha() > 30 && c.getAlpha() < 130; };

    b.draw(look);
    EXPECT_TRUE(partlyCovered(b.at(1, 1))) << b.at(1, 1).toDisplayString(true);
    EXPECT_TRUE(isDrawn(b.at(2, 2)));

    look.setCornerRadius(12.0f);
    b.draw(look);
    EXPECT_EQ(b.at(2, 2).getAlpha(), 0);
    EXPECT_TRUE(partlyCovered(b.at(3, 3))) << b.at(3, 3).toDisplayString(true);
    EXPECT_TRUE(partlyCovered(b.at(buttonWidth - 4, buttonHeight - 4)));
    EXPECT_TRUE(isDrawn(b.at(buttonWidth / 2, 0))); // the straight top edge

    // The tree views' selected rows are translucent white.
    EXPECT_EQ(look.findColour(juce::TreeView::selectedItemBackgroundColourId).getARGB(),
              0x99ffffffu);
}

TEST(PlimLookAndFeel, ButtonFillFollowsStateAndPressBeatsHighlight)
{
    const auto unfocused = background.withMultipliedSaturation(0.9f);
    struct Case
    {
        const char* name;
        bool enabled, highlighted, down;
        juce::Colour expected;
    };
    const Case cases[] = {
        {"idle", true, false, false, unfocused},
        {"disabled", false, false, false, unfocused.withMultipliedAlpha(0.5f)},
        {"highlighted", true, true, false, unfocused.contrasting(0.05f)},
        {"pressed", true, false, true, unfocused.contrasting(0.2f)},
        {"pressed and highlighted", true, true, true, unfocused.contrasting(0.2f)},
        {"disabled and pressed", false, false, true,
         unfocused.withMultipliedAlpha(0.5f).contrasting(0.2f)},
    };

    PlimLookAndFeel look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DrawnButton b;
        b.button.setEnabled(c.enabled);
        b.draw(look, c.highlighted, c.down);
        EXPECT_TRUE(sameColour(b.at(buttonWidth / 2, buttonHeight / 2), c.expected, 3));
    }
    // The 0.9 saturation is visible: the idle fill is not the colour as given.
    EXPECT_FALSE(sameColour(unfocused, background, 3));
}

TEST(PlimLookAndFeel, ConnectedEdgesSquareTheirCorners)
{
    using Flags = juce::Button::ConnectedEdgeFlags;
    struct Case
    {
        const char* name;
        int edges;
        bool topLeft, topRight, bottomLeft, bottomRight; // square (drawn) corner pixels
    };
    const Case cases[] = {
        {"none", 0, false, false, false, false},
        {"left", Flags::ConnectedOnLeft, true, false, true, false},
        {"right", Flags::ConnectedOnRight, false, true, false, true},
        {"top", Flags::ConnectedOnTop, true, true, false, false},
        {"left and bottom", Flags::ConnectedOnLeft | Flags::ConnectedOnBottom, true, false, true,
         true},
    };

    PlimLookAndFeel look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DrawnButton b;
        b.button.setConnectedEdges(c.edges);
        b.draw(look);
        const int r = buttonWidth - 1, btm = buttonHeight - 1;
        EXPECT_EQ(isDrawn(b.at(0, 0)), c.topLeft);
        EXPECT_EQ(isDrawn(b.at(r, 0)), c.topRight);
        EXPECT_EQ(isDrawn(b.at(0, btm)), c.bottomLeft);
        EXPECT_EQ(isDrawn(b.at(r, btm)), c.bottomRight);
        // A square corner pixel is covered by the outline in the button's own colour.
        if (c.topLeft)
        {
            EXPECT_TRUE(sameColour(b.at(0, 0), outline));
        }
    }
}

TEST(PlimLookAndFeel, OutlineColourComesFromTheButtonNotItsParent)
{
    PlimLookAndFeel look;
    juce::Component parent;
    parent.setColour(juce::ComboBox::outlineColourId, juce::Colours::blue);
    juce::TextButton button;
    parent.addChildComponent(button);
    button.setBounds(0, 0, buttonWidth, buttonHeight);
    button.setConnectedEdges(juce::Button::ConnectedOnLeft);

    const auto edgeColour = [&]
    {
        juce::Image image(juce::Image::ARGB, buttonWidth, buttonHeight, true);
        juce::Graphics g(image);
        look.drawButtonBackground(g, button, background, false, false);
        return image.getPixelAt(0, buttonHeight / 2);
    };

    // Without a colour of its own the button takes its look's colour, not the parent's.
    const auto looksOwn = button.getLookAndFeel().findColour(juce::ComboBox::outlineColourId);
    ASSERT_NE(looksOwn, juce::Colours::blue);
    EXPECT_TRUE(sameColour(edgeColour(), looksOwn));

    button.setColour(juce::ComboBox::outlineColourId, outline);
    EXPECT_TRUE(sameColour(edgeColour(), outline));
}

TEST(PlimLookAndFeel, TooltipIsTranslucentWhitePanelWithCentredText)
{
    PlimLookAndFeel look;
    look.setColour(juce::TooltipWindow::textColourId, juce::Colours::red);
    const int w = 160, h = 40;
    juce::Image image(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(image);
        look.drawTooltip(g, "Joystick", w, h);
    }

    // Square corners and no border: the corner and edge pixels are the panel itself.
    for (auto p : {juce::Point<int>(0, 0), juce::Point<int>(w - 1, 0), juce::Point<int>(0, h - 1),
                   juce::Point<int>(w - 1, h - 1), juce::Point<int>(w / 2, 0)})
        EXPECT_TRUE(sameColour(image.getPixelAt(p.x, p.y), juce::Colour(0x99ffffff)))
            << p.toString();

    // The text is drawn in the tooltip text colour, centred both ways.
    const auto text =
        extentOf(image, image.getBounds(),
                 [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 120; });
    ASSERT_FALSE(text.isEmpty());
    EXPECT_NEAR(text.getCentreX(), w / 2, 2);
    EXPECT_NEAR(text.getCentreY(), h / 2, 2);
    EXPECT_LT(text.getHeight(), 16); // one line
}

TEST(PlimLookAndFeel, LongTooltipWrapsIntoLinesNoWiderThan400)
{
    PlimLookAndFeel look;
    look.setColour(juce::TooltipWindow::textColourId, juce::Colours::black);
    const int w = 800, h = 120;
    juce::Image image(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(image);
        look.drawTooltip(g, juce::String::repeatedString("Sends a control change message. ", 8), w,
                         h);
    }
    const auto text =
        extentOf(image, image.getBounds(), [](juce::Colour c) { return c.getBrightness() < 0.5f; });
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LE(text.getWidth(), 400);
    EXPECT_GT(text.getHeight(), 2 * 13); // more than two lines of 13-pixel text
    EXPECT_NEAR(text.getCentreX(), w / 2, 3);
}

TEST(PlimLookAndFeel, ResizerGripSizeAndHoverFill)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> grip; // pixels touched by the grip of radius 0.4 * min(w, h)
    };
    // 8 x 100: radius 3.2 around (4, 50); 20 x 100: radius 8 around (10, 50).
    const Case cases[] = {
        {8, 100, {0, 46, 8, 8}},
        {20, 100, {2, 42, 16, 16}},
        {100, 20, {42, 2, 16, 16}},
    };

    PlimLookAndFeel look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + " x " + juce::String(c.h));
        juce::Image idle(juce::Image::ARGB, c.w, c.h, true);
        {
            juce::Graphics g(idle);
            look.drawStretchableLayoutResizerBar(g, c.w, c.h, true, false, false);
        }
        EXPECT_EQ(extentOf(idle, idle.getBounds(), [](juce::Colour p) { return p.getAlpha() > 0; }),
                  c.grip);
        // Idle, the grip is drawn at half alpha.
        EXPECT_NEAR(idle.getPixelAt(c.w / 2, c.h / 2).getAlpha(), 127, 2);

        for (auto [over, dragging] : {std::pair{true, false}, std::pair{false, true}})
        {
            juce::Image hot(juce::Image::ARGB, c.w, c.h, true);
            {
                juce::Graphics g(hot);
                look.drawStretchableLayoutResizerBar(g, c.w, c.h, false, over, dragging);
            }
            EXPECT_TRUE(sameColour(hot.getPixelAt(0, 0), juce::Colour(0xcc808080), 1));
            EXPECT_EQ(hot.getPixelAt(c.w / 2, c.h / 2).getAlpha(), 255);
        }
    }
}
