/*
 * Builds the picture of the controller from constant tables and lays it out at fixed pixel
 * positions. The constructor dresses the widgets and passes their clicks on to onControlClicked; a
 * click does not change the selection by itself. The owner answers through showSelected(), which
 * sets the toggle states that findSelectedControl() reads back, so those states are the picture's
 * only record of the selection.
 */
#include "ui/editor/ControllerPicture.h"

#include "ui/shared/ReadingOrderTraverser.h"

namespace
{
struct CaptionPlace
{
    const char* text;
    juce::Rectangle<int> bounds;
};

// Entry i belongs to captions[i], both in the constructor and in resized(). Each caption is
// centred over its widget and ends 3 pixels above it: Sustain has its middle at 140 + 40 = 180, as
// the button has at 164 + 16, and ends at 152 + 13 = 165 where the button starts at 168.
const std::array<CaptionPlace, 4> captionPlaces{{
    {"Joy Stick", {98, 60, 80, 13}},
    {"Sustain", {140, 152, 80, 13}},
    {"Arpeggio", {140, 200, 80, 13}},
    {"Trans/Octa", {56, 152, 80, 13}},
}};
} // namespace

ControllerPicture::ControllerPicture()
{
    // The picture of the model shown comes from the editor: only that one is decoded.
    addAndMakeVisible(keyboardPicture);
    // The keys area lies over the keyboard picture and speaks for it.
    keyboardPicture.setAccessible(false);
    setTitle("Controller");
    setFocusContainerType(FocusContainerType::focusContainer);

    const auto tint = juce::Colour(selectionColour);
    for (const auto& [control, place] : controlPlaces)
    {
        auto& widget = widgetOf(control);
        widget.standFor(control);
        widget.setTitle(titleOf(control));
        widget.setButtonText(place.text);
        widget.setCornerRadius(place.cornerRadius);
        // The button must not toggle itself, or it would show as selected before the owner has
        // accepted the click.
        widget.setClickingTogglesState(false);
        widget.setColour(juce::TextButton::buttonOnColourId, tint);
        // The lambda takes its own copy of the control, since a structured binding cannot be
        // captured by name in C++17. The callback is tested at each click, so the owner may set it
        // after construction.
        widget.onClick = [this, control = control]
        {
            if (onControlClicked != nullptr)
                onControlClicked(control);
        };
        addAndMakeVisible(widget);
    }
    // Tab walks the controls as the picture is read, column by column: the joystick row
    // by row, the Sustain and Arpeggio buttons, then the keys.
    for (size_t i = 0; i < readingOrder.size(); ++i)
        widgetOf(readingOrder[i]).setExplicitFocusOrder(static_cast<int>(i) + 1);
    // The keys area is only an outline over the keyboard picture.
    getKeysArea().setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));

    // The transpose/octave keys are only pictures: they cannot be clicked and
    // never stand for a control.
    for (auto& picture : keyPictures())
    {
        picture.widget.setTitle(picture.title);
        picture.widget.setButtonText(picture.place.text);
        picture.widget.setCornerRadius(picture.place.cornerRadius);
        picture.widget.setClickingTogglesState(false);
        picture.widget.setEnabled(false);
        // With both flags off the pointer passes through to the picture beneath instead of
        // stopping at a disabled button.
        picture.widget.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(picture.widget);
    }

    for (size_t i = 0; i < captions.size(); ++i)
    {
        auto& caption = captions[i];
        caption.setName("new label");
        caption.setText(captionPlaces[i].text, juce::dontSendNotification);
        caption.setFont(juce::Font(15.0f, juce::Font::plain).withTypefaceStyle("Regular"));
        caption.setJustificationType(juce::Justification::centred);
        caption.setEditable(false, false, false);
        caption.setColour(juce::Label::textColourId, juce::Colours::black);
        caption.setColour(juce::Label::backgroundColourId, juce::Colour(0x00000000));
        addAndMakeVisible(caption);
    }

    // Setting the size runs resized(), which places the children. The keys area ends at x = 247 +
    // 675 = 922, so the owner has to make the picture wider than this to show it whole.
    setSize(600, 400);
}

ControllerPicture::~ControllerPicture() = default;

// The joystick arms touch the centre at (122, 96): left ends at 102 + 20 = 122, right starts at
// 122 + 32 = 154, up ends at 76 + 20 = 96 and down starts at 96 + 32 = 128. A missing row would
// still compile, as a zeroed entry, so a new control needs its row here.
const std::array<ControllerPicture::ControlPlace, selectableControls.size()>
    ControllerPicture::controlPlaces{{
        {SelectableControl::keys, {"", {247, 74, 675, 174}, 5.0f}},
        {SelectableControl::joystickLeft, {"L", {102, 96, 20, 32}, 15.0f}},
        {SelectableControl::joystickRight, {"R", {154, 96, 20, 32}, 15.0f}},
        {SelectableControl::joystickUp, {"U", {122, 76, 32, 20}, 15.0f}},
        {SelectableControl::joystickDown, {"D", {122, 128, 32, 20}, 15.0f}},
        {SelectableControl::joystickCentre, {"", {122, 96, 32, 32}, 15.0f}},
        {SelectableControl::sustainButton, {"", {164, 168, 32, 32}, 5.0f}},
        {SelectableControl::arpeggioButton, {"", {164, 216, 32, 32}, 5.0f}},
    }};

// Each control must appear exactly once: its position here plus one becomes its Tab order.
const std::array<SelectableControl, selectableControls.size()> ControllerPicture::readingOrder{{
    SelectableControl::joystickUp,
    SelectableControl::joystickLeft,
    SelectableControl::joystickCentre,
    SelectableControl::joystickRight,
    SelectableControl::joystickDown,
    SelectableControl::sustainButton,
    SelectableControl::arpeggioButton,
    SelectableControl::keys,
}};

// The array is built anew on each call, but its entries refer to the member widgets, so changes
// made through them last.
std::array<ControllerPicture::KeyPicture, 3> ControllerPicture::keyPictures()
{
    return {{
        {transposeKey, "Transpose/octave key", {"Tr", {80, 168, 32, 32}, 5.0f}},
        {octaveDownKey, "Octave down", {"<", {60, 216, 32, 32}, 5.0f}},
        {octaveUpKey, "Octave up", {">", {99, 216, 32, 32}, 5.0f}},
    }};
}

MappableButton* ControllerPicture::findSelectedControl()
{
    for (auto& widget : controlWidgets)
        if (widget.getToggleState())
            return &widget;
    return nullptr;
}

void ControllerPicture::showSelected(std::optional<SelectableControl> control)
{
    // An empty optional equals no control, so it switches every widget off. Without
    // dontSendNotification a change of state would count as a click and call the owner back.
    for (const auto& [shown, place] : controlPlaces)
        widgetOf(shown).setToggleState(shown == control, juce::dontSendNotification);
}

std::unique_ptr<juce::AccessibilityHandler> ControllerPicture::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::group);
}

std::unique_ptr<juce::ComponentTraverser> ControllerPicture::createFocusTraverser()
{
    return std::make_unique<ReadingOrderTraverser>();
}

void ControllerPicture::resized()
{
    // The controls are placed first because the keyboard picture then copies the bounds of the
    // keys area.
    for (const auto& [control, place] : controlPlaces)
        widgetOf(control).setBounds(place.bounds);
    for (const auto& picture : keyPictures())
        picture.widget.setBounds(picture.place.bounds);
    // The keyboard picture lies exactly under the keys area.
    keyboardPicture.setBounds(getKeysArea().getBounds());
    for (size_t i = 0; i < captions.size(); ++i)
        captions[i].setBounds(captionPlaces[i].bounds);
}
