// What the editor draws and where: the backdrop, the joystick ring, the logos,
// the selection tint over the keys, the "About.." bubble that follows the
// pointer over the maker logo, and the fixed places of its children.
#include "EditorFixture.h"
#include "PixelChecks.h"

#include "BinaryData.h"

namespace
{
juce::Image snapshotOf(ContentComponent& editor)
{
    return editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
}

/** The pointer at `position`, with these buttons (and keys) down. */
juce::MouseEvent pointerAt(ContentComponent& editor, juce::Point<float> position,
                           juce::ModifierKeys mods = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor,
                            now, position, now, 1, false);
}

const juce::ModifierKeys primaryClick(juce::ModifierKeys::leftButtonModifier);
} // namespace

TEST_F(EditorTest, ChildrenSitAtTheirPlaces)
{
    auto& e = editor();
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 979, 434));
    // Where each part lies in the editor, or in the picture for the picture's own parts,
    // whichever part it sits in.
    struct Place
    {
        juce::Component* part;
        juce::Component* frame;
        juce::Rectangle<int> bounds;
    };
    auto* picture = &e.getPanel();
    auto& boxes = e.getAttributePanel();
    auto& commands = e.getCommandBar();
    const Place places[] = {
        {picture, &e, {0, 37, 979, 434}},
        {&e.getModelBox(), &e, {803, 16, 150, 22}},
        {&boxes.getMsgTypeBox(), &e, {165, 359, 110, 22}},
        {&boxes.getMsgTypeLabel(), &e, {165, 339, 110, 22}},
        {&boxes.getChannelBox(), &e, {305, 359, 110, 22}},
        {&boxes.getChannelLabel(), &e, {305, 339, 110, 22}},
        {&boxes.getValueBox(), &e, {445, 359, 200, 22}},
        {&boxes.getValueLabel(), &e, {445, 339, 200, 22}},
        {&boxes.getTriggerBox(), &e, {675, 359, 110, 22}},
        {&boxes.getTriggerLabel(), &e, {675, 339, 110, 22}},
        {&commands.getFirmwareButton(), &e, {65, 401, 94, 23}},
        // Centred on the buttons' row, tall enough for three lines of a long status.
        {&e.getStatusLine(), &e, {168, 390, 288, 44}},
        {&commands.getConnectButton(), &e, {463, 401, 94, 23}},
        {&commands.getSendButton(), &e, {569, 401, 94, 23}},
        {&commands.getLoadButton(), &e, {675, 401, 94, 23}},
        {&commands.getSaveButton(), &e, {781, 401, 94, 23}},
        {&picture->getKeysArea(), picture, {247, 74, 675, 174}},
        {&picture->getKeyboardPicture(), picture, {247, 74, 675, 174}},
        {&picture->getJoystickUp(), picture, {122, 76, 32, 20}},
        {&picture->getArpeggioButton(), picture, {164, 216, 32, 32}},
    };
    for (const auto& [part, frame, bounds] : places)
        EXPECT_EQ(frame->getLocalArea(part->getParentComponent(), part->getBounds()), bounds)
            << part->getTitle() << part->getName();

    // The control-mode box exists but is never seen.
    EXPECT_TRUE(e.getControlModeBox().getBounds().isEmpty());
    EXPECT_EQ(e.korvoLogoArea(), juce::Rectangle<int>(34, 10, 87, 25));
    EXPECT_EQ(e.productLogoArea(), juce::Rectangle<int>(329, 8, 273, 29));
}

TEST_F(EditorTest, PaintsBackgroundBackdropRingAndLogos)
{
    auto& e = editor();
    const auto image = snapshotOf(e);
    using PixelChecks::sameColour;
    EXPECT_TRUE(sameColour(image.getPixelAt(5, 5), juce::Colour(0xffeeeeee)));
    EXPECT_TRUE(sameColour(image.getPixelAt(10, 340), juce::Colour(0xffeeeeee)));
    // Backdrop inside and its outline; outside its rounded corner the background.
    EXPECT_TRUE(sameColour(image.getPixelAt(40, 300), juce::Colour(0xffc8c8c8)));
    EXPECT_TRUE(sameColour(image.getPixelAt(500, 60), juce::Colour(0xffc8c8c8)));
    EXPECT_TRUE(sameColour(image.getPixelAt(500, 50), juce::Colour(0xffbbbbbb), 24));
    EXPECT_TRUE(sameColour(image.getPixelAt(27, 51), juce::Colour(0xffeeeeee), 4));
    // The joystick ring: top and left of the circle around (138, 148).
    EXPECT_TRUE(sameColour(image.getPixelAt(138, 111), juce::Colour(0xff999999), 24));
    EXPECT_TRUE(sameColour(image.getPixelAt(101, 148), juce::Colour(0xff999999), 24));

    // The logos are drawn where they belong and nowhere else in the top band.
    auto nonBackground = [](juce::Colour c)
    { return !PixelChecks::sameColour(c, juce::Colour(0xffeeeeee), 6); };
    auto logo = PixelChecks::extentOf(image, {0, 0, 300, 37}, nonBackground);
    EXPECT_FALSE(logo.isEmpty());
    EXPECT_TRUE(juce::Rectangle<int>(34, 10, 87, 25).contains(logo)) << logo.toString();
    auto product = PixelChecks::extentOf(image, {300, 0, 300, 37}, nonBackground);
    EXPECT_FALSE(product.isEmpty());
    EXPECT_TRUE(juce::Rectangle<int>(329, 8, 273, 29).contains(product)) << product.toString();
}

TEST_F(EditorTest, SelectedKeysAreTintedViolet)
{
    auto& e = editor();
    const juce::Point<int> whiteKey(247 + 12, 111 + 160);
    const auto before = snapshotOf(e).getPixelAt(whiteKey.x, whiteKey.y);
    ASSERT_GT(before.getBrightness(), 0.85f) << before.toDisplayString(true);

    click(e.getPanel().getKeysArea());
    const auto after = snapshotOf(e).getPixelAt(whiteKey.x, whiteKey.y);
    // The look and feel draws an unfocused button at 0.9 of its colour's saturation.
    const auto tint =
        juce::Colour(ControllerPicture::selectionColour).withMultipliedSaturation(0.9f);
    EXPECT_TRUE(PixelChecks::sameColour(after, before.overlaidWith(tint), 4));
    EXPECT_GT(after.getBlue(), after.getGreen() + 20);
}

TEST_F(EditorTest, AboutBubbleFollowsThePointerOverTheMakerLogo)
{
    auto& e = editor();
    e.mouseMove(pointerAt(e, {60.0f, 20.0f}));
    EXPECT_TRUE(e.isAboutBubbleShown());
    auto image = snapshotOf(e);
    // The bubble starts at the pointer and is 51.8 pixels wide, 20 high.
    auto bubble = PixelChecks::extentOf(image, {60, 10, 60, 20},
                                        [](juce::Colour c) { return c.getBrightness() > 0.95f; });
    EXPECT_EQ(bubble.getX(), 60);
    EXPECT_NEAR(bubble.getRight(), 112, 1);

    e.mouseMove(pointerAt(e, {200.0f, 20.0f}));
    EXPECT_FALSE(e.isAboutBubbleShown());
    e.mouseMove(pointerAt(e, {60.0f, 20.0f}));
    e.mouseExit(pointerAt(e, {60.0f, 20.0f}));
    EXPECT_FALSE(e.isAboutBubbleShown());
}

TEST_F(EditorTest, ClickOnTheMakerLogoOpensAboutAndOnTheProductNameNothing)
{
    auto& e = editor();
    e.mouseDown(pointerAt(e, {400.0f, 20.0f}, primaryClick));
    EXPECT_TRUE(dialogs.shown().empty());

    // Only a primary click: the right button (the window's menu) and the middle one not.
    using juce::ModifierKeys;
    for (const auto mods : {ModifierKeys(ModifierKeys::rightButtonModifier),
                            ModifierKeys(ModifierKeys::middleButtonModifier)})
    {
        e.mouseDown(pointerAt(e, {50.0f, 20.0f}, mods));
        EXPECT_TRUE(dialogs.shown().empty()) << mods.getRawFlags();
    }

    e.mouseMove(pointerAt(e, {50.0f, 20.0f}));
    e.mouseDown(pointerAt(e, {50.0f, 20.0f}, primaryClick));
    EXPECT_FALSE(e.isAboutBubbleShown());
    const auto about = dialogs.shown(ScriptedDialogs::Kind::dialogAsync);
    ASSERT_EQ(about.size(), 1u);
    EXPECT_EQ(about[0].title, "About Quilla mini Plim");
}
