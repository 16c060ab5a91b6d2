// The picture of the controller inside the editor: the keyboard picture with the
// keys area over it, the joystick as a cross of five widgets, the sustain and
// arpeggio buttons, the transpose/octave keys and their captions. The picture only
// owns and places these; the editor listens to the widgets and does the editing.
#pragma once

#include "ui/MappableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class ControllerPicture : public juce::Component, public juce::Button::Listener
{
public:
    /** The selection tint of a selected control. */
    static constexpr juce::uint32 selectionColour = 0x706655a8;

    ControllerPicture();
    ~ControllerPicture() override;

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button*) override {}

    /** Gives every mapped widget its kind, its control and its colours; toggle
        states are left as they are. */
    void setButtonTypes();

    /** The keyboard picture, whose image the editor swaps for the model shown. */
    juce::ImageComponent& getKeyboardPicture() { return keyboardPicture; }

    /** The widgets by what they stand for. */
    MappableButton& getKeysArea() { return keysArea; }
    MappableButton& getJoystickLeft() { return joystickLeft; }
    MappableButton& getJoystickRight() { return joystickRight; }
    MappableButton& getJoystickUp() { return joystickUp; }
    MappableButton& getJoystickDown() { return joystickDown; }
    MappableButton& getJoystickCentre() { return joystickCentre; }
    MappableButton& getSustainButton() { return sustainButton; }
    MappableButton& getArpeggioButton() { return arpeggioButton; }
    MappableButton& getTransposeKey() { return transposeKey; }
    MappableButton& getOctaveDownKey() { return octaveDownKey; }
    MappableButton& getOctaveUpKey() { return octaveUpKey; }

private:
    /** Where a widget lies, what it shows and what screen readers call it. */
    struct WidgetPlace
    {
        MappableButton& widget;
        const char* text;
        const char* title;
        juce::Rectangle<int> bounds;
        float cornerRadius;
    };
    std::array<WidgetPlace, 11> widgetPlaces();

    juce::ImageComponent keyboardPicture{"new imgcomp"};
    MappableButton keysArea{"new button"};
    MappableButton joystickLeft{"L"};
    MappableButton joystickRight{"R"};
    MappableButton joystickUp{"U"};
    MappableButton joystickDown{"D"};
    MappableButton joystickCentre{{}};
    MappableButton sustainButton{{}};
    MappableButton arpeggioButton{{}};
    MappableButton transposeKey{"Tr"};
    MappableButton octaveDownKey{"<"};
    MappableButton octaveUpKey{">"};
    std::array<juce::Label, 4> captions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ControllerPicture)
};
