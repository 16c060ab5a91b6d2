// The on-screen handle of one physical control: a button laid over the control's
// spot on the picture of the controller. It knows the control it stands for and
// holds nothing else: what the control sends is the editor's mapping's.
#pragma once

#include "model/ControlVocabulary.h"
#include "ui/shared/PlimLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class MappableButton : public juce::TextButton
{
public:
    explicit MappableButton(const juce::String& buttonName);
    ~MappableButton() override;

    /** Return and space select the control, as a click does. */
    bool keyPressed(const juce::KeyPress& key) override;

    /** Corner size of the rounded background (the look and feel's radius). */
    void setCornerRadius(float radius);

    /** The control the widget stands for; none until standFor. */
    std::optional<SelectableControl> getControl() const { return control; }
    void standFor(SelectableControl selectable)
    {
        control = selectable;
        invalidateAccessibilityHandler();
    }
    /** The control id of its control; -1 while it stands for none. */
    int getCid() const { return control.has_value() ? cidOf(*control) : -1; }
    /** The kind of its control; -1 while it stands for none. */
    ControlKind getKind() const { return kindForCid(getCid()); }

    /** For screen readers, a widget that stands for a control is one of a group of radio
        buttons: it says whether it is the selected control, and pressing it selects it. One
        that stands for none is only a picture, named by its title. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    /** The widgets' look: the program's rounded buttons, and a letter on a
        narrow joystick button ("R") drawn whole instead of as an ellipsis. */
    class Look : public PlimLookAndFeel
    {
    public:
        void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted,
                            bool down) override;
    };

    std::optional<SelectableControl> control;
    Look lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MappableButton)
};
