/*
 * Builds and lays out a fixed picture of a controller from tables of places. The constructor walks
 * widgetPlaces() for text, title and corner radius, and resized() walks the same table for bounds,
 * so a widget is described in one place only. Bounds are plain pixel values that do not scale with
 * the component. setButtonTypes() separately ties the mapped widgets to control ids.
 */
#include "ui/ControllerPicture.h"

#include "BinaryData.h"

namespace
{
struct CaptionPlace
{
    const char* text;
    juce::Rectangle<int> bounds;
};

// Paired with the captions array by index, so both must keep the same length and order.
const std::array<CaptionPlace, 4> captionPlaces{{
    {"Joy Stick", {98, 60, 80, 13}},
    {"Sustain", {140, 152, 80, 13}},
    {"Arpeggio", {140, 200, 80, 13}},
    {"Trans/Octa", {56, 152, 80, 13}},
}};
} // namespace

ControllerPicture::ControllerPicture()
{
    keyboardPicture.setImage(
        juce::ImageCache::getFromMemory(BinaryData::kbd3_png, BinaryData::kbd3_pngSize));
    // Added before the widgets, so it lies behind them and shows through the transparent keys
    // area.
    addAndMakeVisible(keyboardPicture);

    for (auto& place : widgetPlaces())
    {
        place.widget.setButtonText(place.text);
        place.widget.setTitle(place.title);
        place.widget.setCornerRadius(place.cornerRadius);
        // A click leaves the toggle state alone, so a widget looks selected only when code sets
        // that state.
        place.widget.setClickingTogglesState(false);
        addAndMakeVisible(place.widget);
    }

    // The transpose/octave keys are only pictures: they cannot be clicked and
    // never stand for a control.
    for (auto* picture : {&transposeKey, &octaveDownKey, &octaveUpKey})
    {
        picture->setEnabled(false);
        picture->setInterceptsMouseClicks(false, false);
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

    for (auto* widget :
         {&keysArea, &joystickLeft, &joystickRight, &joystickUp, &joystickDown, &joystickCentre,
          &sustainButton, &arpeggioButton, &transposeKey, &octaveDownKey, &octaveUpKey})
        widget->addListener(this);

    setButtonTypes();
    // Changing the size calls resized() at once, so all bounds are set when the constructor ends.
    setSize(600, 400);
}

ControllerPicture::~ControllerPicture() = default;

// Rebuilt on each call, since the entries hold references to this object's members. controlNames
// counts from 0 and control ids from 1: the keys area has id 7 and takes its title from entry 6.
// Joystick left and right share id 1, so they carry titles of their own. The cross fits edge to
// edge: left spans x 102 to 122, the centre 122 to 154 and right 154 to 174.
std::array<ControllerPicture::WidgetPlace, 11> ControllerPicture::widgetPlaces()
{
    return {{
        {keysArea, "", controlNames[6].title, {247, 74, 675, 174}, 5.0f},
        {joystickLeft, "L", "Joystick left", {102, 96, 20, 32}, 15.0f},
        {joystickRight, "R", "Joystick right", {154, 96, 20, 32}, 15.0f},
        {joystickUp, "U", controlNames[2].title, {122, 76, 32, 20}, 15.0f},
        {joystickDown, "D", controlNames[1].title, {122, 128, 32, 20}, 15.0f},
        {joystickCentre, "", controlNames[3].title, {122, 96, 32, 32}, 15.0f},
        {sustainButton, "", controlNames[4].title, {164, 168, 32, 32}, 5.0f},
        {arpeggioButton, "", controlNames[5].title, {164, 216, 32, 32}, 5.0f},
        {transposeKey, "Tr", "Transpose/octave key", {80, 168, 32, 32}, 5.0f},
        {octaveDownKey, "<", "Octave down", {60, 216, 32, 32}, 5.0f},
        {octaveUpKey, ">", "Octave up", {99, 216, 32, 32}, 5.0f},
    }};
}

void ControllerPicture::resized()
{
    for (const auto& place : widgetPlaces())
        place.widget.setBounds(place.bounds);
    // The keyboard picture lies exactly under the keys area.
    keyboardPicture.setBounds(keysArea.getBounds());
    for (size_t i = 0; i < captions.size(); ++i)
        captions[i].setBounds(captionPlaces[i].bounds);
}

void ControllerPicture::setButtonTypes()
{
    // The alpha byte is 0x70, 112 of 255, so the picture stays visible under a selected keys area.
    const auto tint = juce::Colour(selectionColour);

    keysArea.setType(CtKind::Piano);
    keysArea.setCid(7);
    keysArea.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
    keysArea.setAlpha(1.0f);
    keysArea.setColour(juce::TextButton::buttonOnColourId, tint);

    // Left and right are two halves of one control and share its id. The transpose and octave keys
    // are left out because they stand for no control.
    const std::pair<MappableButton*, int> buttons[] = {
        {&joystickLeft, 1},   {&joystickRight, 1}, {&joystickUp, 3},     {&joystickDown, 2},
        {&joystickCentre, 4}, {&sustainButton, 5}, {&arpeggioButton, 6},
    };
    for (auto& [widget, id] : buttons)
    {
        widget->setType(CtKind::Button);
        widget->setCid(id);
        widget->setColour(juce::TextButton::buttonOnColourId, tint);
    }
}
