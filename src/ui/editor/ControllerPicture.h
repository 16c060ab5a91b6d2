// The picture of the controller inside the editor: the keyboard picture with the
// keys area over it, the joystick as a cross of five widgets, the sustain and
// arpeggio buttons, the transpose/octave keys and their captions. The picture owns,
// places and shows these and says which control was clicked; the editor selects it.
#pragma once

#include "ui/editor/MappableButton.h"
#include "ui/shared/Artwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>

class ControllerPicture : public juce::Component
{
public:
    /** The selection tint of a selected control. */
    static constexpr juce::uint32 selectionColour = 0x706655a8;

    ControllerPicture();
    ~ControllerPicture() override;

    void paint(juce::Graphics&) override {}
    void resized() override;

    /** For screen readers the picture is a group of its own, "Controller": its controls,
        its key pictures and its captions, the unavailable ones too, in reading order. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    /** The keyboard picture, whose image the editor swaps for the model shown. */
    ArtworkImage& getKeyboardPicture() { return keyboardPicture; }

    /** The selectable controls in the order the picture is read, which Tab follows. */
    static const std::array<SelectableControl, selectableControls.size()> readingOrder;

    /** Called when a control's widget is clicked (or pressed from the keyboard or by a
        screen reader). */
    std::function<void(SelectableControl)> onControlClicked;
    /** The widget of the selected control: the one whose toggle state is on. */
    MappableButton* findSelectedControl();
    /** Shows `control` selected, or none. */
    void showSelected(std::optional<SelectableControl> control);

    /** The widget of a selectable control. */
    MappableButton& widgetOf(SelectableControl control)
    {
        return controlWidgets[static_cast<size_t>(control)];
    }

    /** The widgets by what they stand for. */
    MappableButton& getKeysArea() { return widgetOf(SelectableControl::keys); }
    MappableButton& getJoystickLeft() { return widgetOf(SelectableControl::joystickLeft); }
    MappableButton& getJoystickRight() { return widgetOf(SelectableControl::joystickRight); }
    MappableButton& getJoystickUp() { return widgetOf(SelectableControl::joystickUp); }
    MappableButton& getJoystickDown() { return widgetOf(SelectableControl::joystickDown); }
    MappableButton& getJoystickCentre() { return widgetOf(SelectableControl::joystickCentre); }
    MappableButton& getSustainButton() { return widgetOf(SelectableControl::sustainButton); }
    MappableButton& getArpeggioButton() { return widgetOf(SelectableControl::arpeggioButton); }
    MappableButton& getTransposeKey() { return transposeKey; }
    MappableButton& getOctaveDownKey() { return octaveDownKey; }
    MappableButton& getOctaveUpKey() { return octaveUpKey; }

private:
    /** Where a widget lies and what it shows. */
    struct Place
    {
        const char* text;
        juce::Rectangle<int> bounds;
        float cornerRadius;
    };
    /** Where a selectable control's widget lies. */
    struct ControlPlace
    {
        SelectableControl control;
        Place place;
    };
    static const std::array<ControlPlace, selectableControls.size()> controlPlaces;
    /** The pictures of keys that stand for no control: the widget, what screen
        readers call it and where it lies. */
    struct KeyPicture
    {
        MappableButton& widget;
        const char* title;
        Place place;
    };
    std::array<KeyPicture, 3> keyPictures();

    ArtworkImage keyboardPicture{"new imgcomp"};
    /** The widgets of the selectable controls, in the order of SelectableControl. */
    std::array<MappableButton, selectableControls.size()> controlWidgets{
        MappableButton{"new button"}, MappableButton{"L"}, MappableButton{"R"}, MappableButton{"U"},
        MappableButton{"D"},          MappableButton{{}},  MappableButton{{}},  MappableButton{{}}};
    MappableButton transposeKey{"Tr"};
    MappableButton octaveDownKey{"<"};
    MappableButton octaveUpKey{">"};
    std::array<juce::Label, 4> captions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ControllerPicture)
};
