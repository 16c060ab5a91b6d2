// The on-screen handle of one physical control: a button laid over the control's
// spot on the picture of the controller. It knows its control id and kind, is
// bound to the control's node of the current control map, and its setters write
// an edited attribute into the parameter block and into that node in one step.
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
    /** The control id; -1 until setMapping. */
    int getCid() const { return cid; }

    /** Takes the control id from the node and binds the values to its properties. */
    void setMapping(juce::ValueTree controlNode);

    /** Each setter writes the parameter block and the matching bound value. */
    void setCvValue(int index);
    void setResoValue(int index);
    /** 11 control change, 14 pitch bend; reaches the block only when the map the
        widget is bound to is User Defined. */
    void setMsgType(int nibble);
    /** Channel 1..16. */
    void setChan(int channel);
    void setOcValue(int index);
    void setValue(int value);
    /** 0 Momentary, 1 Toggle. */
    void setTrigValue(int index);
    /** 0 On, 1 Off. */
    void setArpeValue(int index);
    void setTranValue(int index);

    /** What the widget holds, for whoever shows or checks it. */
    juce::var getTypeValue() const { return typeValue.getValue(); }
    juce::var getChanValue() const { return chanValue.getValue(); }
    juce::var getValueValue() const { return valueValue.getValue(); }
    juce::var getResoValue() const { return resoValue.getValue(); }
    juce::var getCurveValue() const { return curveValue.getValue(); }
    juce::var getOctaveValue() const { return octaveValue.getValue(); }
    juce::var getTranspositionValue() const { return tranValue.getValue(); }
    juce::var getTriggerValue() const { return trigValue.getValue(); }
    juce::var getArpeggioValue() const { return arpeValue.getValue(); }

private:
    /** The widget's value that holds a control-node property; null for none. */
    juce::Value* valueFor(const juce::Identifier& property);
    void store(const juce::Identifier& property, const juce::var& value);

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
    juce::ValueTree node;
    juce::Value typeValue{juce::var(2)};
    juce::Value chanValue;
    juce::Value valueValue{juce::var(0)};
    juce::Value resoValue;
    juce::Value curveValue;
    juce::Value octaveValue;
    juce::Value tranValue;
    juce::Value trigValue;
    juce::Value arpeValue;
    Look lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MappableButton)
};
