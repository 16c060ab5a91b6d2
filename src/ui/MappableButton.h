// The on-screen handle of one physical control: a button laid over the control's
// spot on the picture of the controller. It knows its control id and kind and
// holds nothing else: what the control sends is the editor's mapping's.
#pragma once

#include "model/ControlVocabulary.h"
#include "ui/PlimLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MappableButton : public juce::TextButton
{
public:
    explicit MappableButton(const juce::String& buttonName);
    ~MappableButton() override;

    /** Corner size of the rounded background (the look and feel's radius). */
    void setCornerRadius(float radius);

    void setType(CtKind newKind) { kind = newKind; }
    CtKind getType() const { return kind; }
    /** The control id; -1 until setCid. */
    int getCid() const { return cid; }
    /** The control the widget stands for. */
    void setCid(int controlId) { cid = controlId; }

private:
    /** The widgets' look: the program's rounded buttons, and a letter on a
        narrow joystick button ("R") drawn whole instead of as an ellipsis. */
    class Look : public PlimLookAndFeel
    {
    public:
        void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted,
                            bool down) override;
    };

    int cid = -1;
    CtKind kind{-1};
    Look lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MappableButton)
};
