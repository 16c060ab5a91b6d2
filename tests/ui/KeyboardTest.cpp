// The program from the keyboard alone: the editor's Tab stops in order for each kind of
// selected control, Return and space on buttons and boxes, arrows in a box as an ordinary
// edit, Return and Escape in the pickers, and a focus ring that stands out from what it is
// drawn on. (Where the focus goes in real windows: tests/desktop/KeyboardFocusTest.cpp.)
#include "EditorFixture.h"
#include "ui/PixelChecks.h"
#include "ui/shared/PlimLookAndFeel.h"
#include "ui/upgrader/FirmwarePickers.h"

#include <functional>

namespace
{
/** What a screen reader or a person calls a Tab stop: a picture control or box by its
    title, a button by its text. */
juce::String nameOf(const juce::Component* c)
{
    if (auto* button = dynamic_cast<const juce::Button*>(c);
        button != nullptr && button->getButtonText().isNotEmpty() &&
        dynamic_cast<const MappableButton*>(c) == nullptr)
        return button->getButtonText();
    return c->getTitle().isNotEmpty() ? c->getTitle() : c->getName();
}

/** The Tab stops inside `root`, in Tab's order. */
juce::StringArray tabStops(juce::Component& root)
{
    juce::StringArray names;
    for (auto* c : juce::KeyboardFocusTraverser().getAllComponents(&root))
        names.add(nameOf(c));
    return names;
}

const juce::KeyPress returnKey(juce::KeyPress::returnKey);
const juce::KeyPress spaceKey(juce::KeyPress::spaceKey);
const juce::KeyPress downKey(juce::KeyPress::downKey);
const juce::KeyPress upKey(juce::KeyPress::upKey);

/** Counts the clicks a button delivers. */
struct ClickCount
{
    explicit ClickCount(juce::Button& button)
    {
        button.onClick = [this] { ++clicks; };
    }
    int clicks = 0;
};
} // namespace

class EditorKeyboard : public EditorTest
{
};

TEST_F(EditorKeyboard, TabWalksThePictureTheShownBoxesTheButtonsAndTheModelBox)
{
    const juce::StringArray picture{"Joystick up",     "Joystick left", "Joystick centre button",
                                    "Joystick right",  "Joystick down", "Sustain button",
                                    "Arpeggio button", "Keys"};
    const juce::StringArray commands{"Firmware Upgrade", "Connect",   "Send Data",
                                     "Load File",        "Save File", "Model"};
    struct Case
    {
        const char* selected;
        std::function<MappableButton&(ControllerPicture&)> widget;
        juce::StringArray boxes; // shown and enabled, left to right
    };
    const Case cases[] = {
        // Before anything is selected the boxes have nothing to choose: no stops.
        {"nothing", nullptr, {}},
        {"joystick up", &ControllerPicture::getJoystickUp, {"Msg Type", "Channel", "MIDI Message"}},
        // A button's message type is fixed: its box is disabled, so no stop.
        {"sustain",
         &ControllerPicture::getSustainButton,
         {"Channel", "MIDI Message", "Trigger Mode"}},
        {"arpeggio", &ControllerPicture::getArpeggioButton, {"Resolution", "Arpeggio"}},
        {"keys",
         &ControllerPicture::getKeysArea,
         {"Velocity Curve", "Channel", "Octave", "Transposition"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selected);
        if (c.widget != nullptr)
            click(c.widget(panel()));
        auto expected = picture;
        expected.addArray(c.boxes);
        expected.addArray(commands);
        EXPECT_EQ(tabStops(editor()), expected);
    }
    // Where the focus lands when the window hands it on: the first control of the picture.
    EXPECT_EQ(juce::KeyboardFocusTraverser().getDefaultComponent(&editor()),
              &panel().getJoystickUp());
}

TEST_F(EditorKeyboard, ReturnAndSpaceSelectTheFocusedControlAndPressButtons)
{
    auto& e = editor();
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        MappableButton& widget;
        bool selects;
    };
    const Case cases[] = {
        {"space on joystick up", spaceKey, panel().getJoystickUp(), true},
        {"Return on the sustain button", returnKey, panel().getSustainButton(), true},
        {"Ctrl+space", juce::KeyPress(' ', juce::ModifierKeys::ctrlModifier, 0),
         panel().getKeysArea(), false},
        {"a letter", juce::KeyPress('x'), panel().getArpeggioButton(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        click(panel().getJoystickDown());
        EXPECT_EQ(c.widget.keyPressed(c.key), c.selects);
        pumpMessages();
        EXPECT_EQ(e.getPanel().findSelectedControl(),
                  c.selects ? &c.widget : &panel().getJoystickDown());
    }

    // A command button: space sends, as a click does.
    click(panel().getJoystickUp());
    ASSERT_TRUE(e.getCommandBar().getSendButton().keyPressed(spaceKey));
    pumpMessages();
    EXPECT_EQ(midi.controller()->getCompletedTransfers(), 1);
    const auto messages = dialogs.shown(ScriptedDialogs::Kind::messageAsync);
    ASSERT_EQ(messages.size(), 1u) << dialogs.describe();
    EXPECT_EQ(messages[0].text, "Done!");
}

TEST_F(EditorKeyboard, ArrowsInABoxAreAnOrdinaryEdit)
{
    auto& e = editor();
    click(panel().getJoystickUp());
    ASSERT_FALSE(e.getSession().hasUnsavedChanges());
    const int channel = ParameterBlock::channelOf(block(), 3);

    ASSERT_TRUE(e.getAttributePanel().getChannelBox().keyPressed(downKey));
    pumpMessages();
    EXPECT_EQ(ParameterBlock::channelOf(block(), 3), channel + 1);
    EXPECT_EQ(e.getAttributePanel().getChannelBox().getText(), juce::String(channel + 1));
    EXPECT_TRUE(e.getSession().hasUnsavedChanges()) << "quitting now asks first";
    EXPECT_EQ(e.getPanel().findSelectedControl(), &panel().getJoystickUp())
        << "the selection stays";
}

TEST(ChoiceBoxKeys, SpaceOpensTheListAndReturnDependsOnWhereTheBoxSits)
{
    struct Case
    {
        const char* name;
        ChoiceBox::ReturnKey returnKey;
        juce::KeyPress key;
        bool used, opens;
    };
    const Case cases[] = {
        {"space, editor box", ChoiceBox::ReturnKey::opensList, spaceKey, true, true},
        {"Return, editor box", ChoiceBox::ReturnKey::opensList, returnKey, true, true},
        {"space, dialog box", ChoiceBox::ReturnKey::leftToDialog, spaceKey, true, true},
        {"Return, dialog box", ChoiceBox::ReturnKey::leftToDialog, returnKey, false, false},
        {"Escape", ChoiceBox::ReturnKey::opensList, juce::KeyPress(juce::KeyPress::escapeKey),
         false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Gone before the message loop runs: there is no screen to draw its list on.
        ChoiceBox box(c.returnKey);
        box.addItemList({"one", "two"}, 1);
        box.setSelectedId(1, juce::dontSendNotification);
        EXPECT_EQ(box.keyPressed(c.key), c.used);
        EXPECT_EQ(box.isPopupActive(), c.opens);
        EXPECT_EQ(box.getSelectedId(), 1) << "opening the list chooses nothing";
        box.hidePopup();
    }
}

TEST(PickerKeys, ReturnPressesTheDefaultButtonUnlessAFocusedButtonTakesIt)
{
    ScopedVirtualMidi midi({"Quilla 3 mini"});
    juce::ValueTree catalogue("firmwares");
    catalogue.appendChild(
        juce::ValueTree("firmware", {{"name", "Quilla 3 mini"}, {"version", "2.0"}}), nullptr);
    korvo::UpgradePortPicker ports(midi.hub(), 0);
    korvo::FirmwareSelectComponent versions(catalogue);
    korvo::RescueProductPicker rescue(korvo::Product::Quilla3Mini);
    ConnectDialog connect({"Quilla 3 mini"}, "Quilla 3 mini", {});
    struct Case
    {
        const char* name;
        juce::Component& picker;
        juce::Button& ok;
        juce::Button& cancel;
        juce::ComboBox& box;
    };
    const Case cases[] = {
        {"port picker", ports, ports.getOkButton(), ports.getCancelButton(), ports.getDeviceBox()},
        {"version picker", versions, versions.getOkButton(), versions.getCancelButton(),
         versions.getVersionBox()},
        {"rescue picker", rescue, rescue.getOkButton(), rescue.getCancelButton(),
         rescue.getProductBox()},
        {"Connect", connect, connect.getConnectButton(), connect.getCancelButton(),
         connect.getDeviceBox()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClickCount ok(c.ok);
        ClickCount cancel(c.cancel);
        // The box first, then the buttons: the box has the focus when the dialog opens.
        EXPECT_EQ(juce::KeyboardFocusTraverser().getDefaultComponent(&c.picker), &c.box);

        // Return in the box goes on to the picker, which presses its default button.
        EXPECT_FALSE(c.box.keyPressed(returnKey));
        EXPECT_FALSE(c.box.isPopupActive());
        EXPECT_TRUE(c.picker.keyPressed(returnKey));
        // A focused Cancel takes Return (and space) itself.
        EXPECT_TRUE(static_cast<juce::Component&>(c.cancel).keyPressed(returnKey));
        EXPECT_TRUE(static_cast<juce::Component&>(c.cancel).keyPressed(spaceKey));
        // Escape is the dialog window's: it closes the dialog as its close button does.
        EXPECT_FALSE(c.picker.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        pumpMessages();
        EXPECT_EQ(ok.clicks, 1);
        EXPECT_EQ(cancel.clicks, 2);

        c.ok.setEnabled(false);
        EXPECT_FALSE(c.picker.keyPressed(returnKey));
        pumpMessages();
        EXPECT_EQ(ok.clicks, 1) << "a disabled default button is not pressed";
    }
}

TEST(FocusRing, ContrastRatioFollowsTheLuminanceOfBothColours)
{
    struct Case
    {
        juce::uint32 a, b;
        double ratio;
    };
    // Known values: black on white, a colour on itself, the grey that just passes 4.5:1
    // on white, and the order of the two colours does not matter.
    const Case cases[] = {{0xff000000, 0xffffffff, 21.0},
                          {0xff3366cc, 0xff3366cc, 1.0},
                          {0xff767676, 0xffffffff, 4.54},
                          {0xffffffff, 0xff767676, 4.54},
                          {0xff777777, 0xff000000, 4.69}};
    for (const auto& c : cases)
        EXPECT_NEAR(PlimLookAndFeel::contrastRatio(juce::Colour(c.a), juce::Colour(c.b)), c.ratio,
                    0.01)
            << std::hex << c.a << " on " << c.b;
}

TEST(FocusRing, StandsOutFromEverySurfaceItIsDrawnOn)
{
    const MappableButton joystickPart("U");
    const juce::Colour backdrop(ContentComponent::backdropColour);
    struct Case
    {
        const char* where;
        std::vector<juce::Colour> surfaces;
        /** Whether the ring needs an edge there; elsewhere it is drawn in one colour. */
        bool edged;
    };
    const Case cases[] = {
        // Each with the black of the labels' text beside the ring.
        {"editor",
         {juce::Colour(ContentComponent::backgroundColour), backdrop, juce::Colours::black},
         false},
        // The grey circle, the backdrop, and the dark faces of the other parts (plain or
        // selected) the ring crosses.
        {"joystick",
         {backdrop, juce::Colour(ContentComponent::joystickCircleColour),
          joystickPart.findColour(juce::TextButton::buttonColourId),
          backdrop.overlaidWith(joystickPart.findColour(juce::TextButton::buttonOnColourId))},
         true},
        {"dialogs", {juce::Colours::lightgrey, juce::Colours::black}, false},
        {"Unsaved Changes box",
         {juce::LookAndFeel::getDefaultLookAndFeel().findColour(
             juce::AlertWindow::backgroundColourId)},
         false},
        {"dark and light at once", {juce::Colours::black, juce::Colours::white}, false},
        {"white", {juce::Colours::white}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        const auto ring = PlimLookAndFeel::focusRingColoursOn(c.surfaces);
        EXPECT_EQ(ring.edge.has_value(), c.edged);
        for (const auto& surface : c.surfaces)
            EXPECT_GE(ring.contrastWith(surface), PlimLookAndFeel::minimumFocusContrast)
                << ring.ring.toDisplayString(true) << " on " << surface.toDisplayString(true);
        if (ring.edge.has_value())
        {
            EXPECT_GE(PlimLookAndFeel::contrastRatio(ring.ring, *ring.edge),
                      PlimLookAndFeel::minimumFocusContrast);
        }
    }
}

TEST_F(EditorKeyboard, TheRingIsDrawnAroundTheFocusedPartAndStandsOutThere)
{
    auto& e = editor();
    auto& ring = e.getFocusRing();

    // A command button on the background, the keys area (nested in the picture) on the
    // backdrop, joystick up on the joystick's circle and beside its centre: the ring lies
    // around each, drawn in its colour (edged where it must be), and stands out from what is
    // drawn right outside it and in the gap between it and the part.
    for (auto* part : {static_cast<juce::Component*>(&e.getCommandBar().getSendButton()),
                       static_cast<juce::Component*>(&panel().getKeysArea()),
                       static_cast<juce::Component*>(&panel().getJoystickUp())})
    {
        SCOPED_TRACE(nameOf(part).toStdString());
        ring.showAround(part);
        EXPECT_EQ(ring.getTarget(), part);
        const auto& colours = ring.getColours();
        const int edges = colours.edge.has_value() ? PlimLookAndFeel::focusRingEdge : 0;
        const auto area = e.getLocalArea(part->getParentComponent(), part->getBounds());
        EXPECT_EQ(ring.getBounds(), area.expanded(FocusRing::gap + FocusRing::thickness + edges));

        const auto image = e.createComponentSnapshot(e.getLocalBounds());
        const int x = area.getCentreX();
        const int ringY = area.getY() - FocusRing::gap - FocusRing::thickness;
        for (int y = ringY; y < ringY + FocusRing::thickness; ++y)
            EXPECT_TRUE(PixelChecks::sameColour(image.getPixelAt(x, y), colours.ring, 8));
        if (colours.edge.has_value())
        {
            for (const int y : {ringY - 1, ringY + FocusRing::thickness})
                EXPECT_TRUE(PixelChecks::sameColour(image.getPixelAt(x, y), *colours.edge, 8));
        }
        for (const int y : {ringY - 1 - edges, area.getY() - 1})
        {
            const auto around = image.getPixelAt(x, y);
            EXPECT_GE(colours.contrastWith(around), PlimLookAndFeel::minimumFocusContrast)
                << "at y " << y << ": " << around.toDisplayString(true);
        }
    }

    struct Case
    {
        const char* name;
        juce::Component* target;
    };
    juce::Label elsewhere;
    e.getAttributePanel().getTriggerBox().setVisible(false);
    const Case cases[] = {
        {"the control-mode box, which has no size", &e.getControlModeBox()},
        {"a hidden box", &e.getAttributePanel().getTriggerBox()},
        {"nothing", nullptr},
        {"a part of another window", &elsewhere},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ring.showAround(&e.getAttributePanel().getChannelBox());
        EXPECT_EQ(ring.getTarget(), &e.getAttributePanel().getChannelBox());
        ring.showAround(c.target);
        EXPECT_EQ(ring.getTarget(), nullptr);
        EXPECT_FALSE(ring.isVisible());
    }

    // The ring follows its part when it moves, and goes when the part is hidden.
    ring.showAround(&e.getAttributePanel().getValueBox());
    e.getAttributePanel().getValueBox().setTopLeftPosition(10, 10);
    EXPECT_EQ(ring.getBounds().getPosition(),
              e.getLocalPoint(&e.getAttributePanel(), juce::Point<int>(6, 6)));
    e.getAttributePanel().getValueBox().setVisible(false);
    EXPECT_FALSE(ring.isVisible());
}
