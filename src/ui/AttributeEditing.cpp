// The editing half of the editor: selecting a control on the picture, filling
// the four attribute boxes for it, writing a choice back through the control's
// widget, and re-binding after the map in use changed.
#include "ui/ContentComponent.h"

#include "model/NameTables.h"
#include "model/ParameterBlock.h"

namespace
{
enum class ControlClass
{
    joystick,
    assignable,
    arpeggio,
    keys,
    none
};

ControlClass classOf(int cid)
{
    if (controlIsLfOrRt(cid) || controlIsDown(cid) || controlIsUp(cid))
        return ControlClass::joystick;
    if (controlIsCommon(cid))
        return ControlClass::assignable;
    if (controlIsArpe(cid))
        return ControlClass::arpeggio;
    if (controlIsPiano(cid))
        return ControlClass::keys;
    return ControlClass::none;
}

template <size_t N> void addItems(MapComboBox& box, const std::array<const char*, N>& texts)
{
    for (size_t i = 0; i < N; ++i)
        box.addItem(texts[i], static_cast<int>(i) + 1);
}
} // namespace

MappableButton* ContentComponent::findSelectedControl()
{
    for (auto* child : panel.getChildren())
        if (auto* widget = dynamic_cast<MappableButton*>(child))
            if (widget->getToggleState())
                return widget;
    return nullptr;
}

void ContentComponent::clearToggleStates()
{
    for (auto* child : panel.getChildren())
        if (auto* widget = dynamic_cast<MappableButton*>(child))
            widget->setToggleState(false, juce::dontSendNotification);
}

void ContentComponent::setLabelText(juce::Label& label, MapComboBox& box, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    box.setTitle(text);
}

void ContentComponent::updWith(MapComboBox& box, MappableButton& widget)
{
    const CtMode mode = state.getCurrentCtMode();
    const int cid = widget.getCid();
    const int kind = widget.getType();
    const int msgType = Defa::getMsgType(mode, cid);
    const auto cls = classOf(cid);
    if (cls == ControlClass::none)
        return;

    box.clear(juce::dontSendNotification);
    box.get_values().clear();

    // Labels, visibility and enablement by class.
    const bool isJoystickOrButton =
        cls == ControlClass::joystick || cls == ControlClass::assignable;
    setLabelText(msgTypeLabel, msgTypeBox,
                 cls == ControlClass::arpeggio ? "Resolution"
                 : cls == ControlClass::keys   ? "Velocity Curve"
                                               : "Msg Type");
    setLabelText(valueLabel, valueBox, cls == ControlClass::keys ? "Octave" : "MIDI Message");
    setLabelText(triggerLabel, triggerBox,
                 cls == ControlClass::arpeggio ? "Arpeggio"
                 : cls == ControlClass::keys   ? "Transposition"
                                               : "Trigger Mode");
    channelBox.setTitle(channelLabel.getText());

    const bool channelShown = cls != ControlClass::arpeggio;
    const bool valueShown = cls != ControlClass::arpeggio;
    const bool triggerShown = cls != ControlClass::joystick;
    channelLabel.setVisible(channelShown);
    channelBox.setVisible(channelShown);
    valueLabel.setVisible(valueShown);
    valueBox.setVisible(valueShown);
    triggerLabel.setVisible(triggerShown);
    triggerBox.setVisible(triggerShown);
    msgTypeBox.setEnabled(cls != ControlClass::assignable);
    valueBox.setEnabled(!(isJoystickOrButton && msgType == 14));

    // Items and selection of the given box.
    int selected = -1;
    if (&box == &msgTypeBox)
    {
        if (cls == ControlClass::keys)
        {
            addItems(box, Defa::_arrCurv);
            selected = Defa::getField(Defa::Field::curve, cid);
        }
        else if (cls == ControlClass::arpeggio)
        {
            for (size_t i = 0; i < Defa::_arrReso.size(); ++i)
                box.addItem(juce::String(i + 1) + ") " + Defa::_arrReso[i],
                            static_cast<int>(i) + 1);
            selected = Defa::getField(Defa::Field::resolution, cid);
        }
        else
        {
            for (size_t i = 0; i < 2; ++i)
                box.addItem(juce::String(i + 1) + ") " + Defa::_msgTypes[i],
                            static_cast<int>(i) + 1);
            selected = Defa::selForMsgType(msgType);
        }
    }
    else if (&box == &channelBox)
    {
        for (int channel = 1; channel <= 16; ++channel)
            box.addItem(juce::String(channel), channel);
        selected = cls == ControlClass::arpeggio ? -1 : Defa::getChan(mode, cid) - 1;
    }
    else if (&box == &valueBox)
    {
        if (cls == ControlClass::keys)
        {
            addItems(box, Defa::_arrOcta);
            selected = Defa::getField(Defa::Field::octave, cid);
        }
        else if (isJoystickOrButton)
        {
            const int n = Defa::nSelsInFunc2(mode, kind);
            for (int i = 0; i < n; ++i)
            {
                box.addItem(juce::String(i) + ") " + Defa::getName3(mode, kind, i, msgType), i + 1);
                box.get_values().add(Defa::getValue2(mode, kind, i));
            }
            selected = Defa::selForval2(mode, kind, Defa::getMsVal(cid));
        }
    }
    else if (&box == &triggerBox)
    {
        if (cls == ControlClass::assignable)
        {
            addItems(box, Defa::_arrTrig);
            selected = Defa::getField(Defa::Field::trigger, cid);
        }
        else if (cls == ControlClass::arpeggio)
        {
            addItems(box, Defa::_arrArpe);
            selected = Defa::getField(Defa::Field::arpeggio, cid) - 1;
        }
        else if (cls == ControlClass::keys)
        {
            addItems(box, Defa::_arrTran);
            selected = Defa::getField(Defa::Field::transposition, cid);
        }
    }
    // An index without an item selects nothing.
    box.setSelectedItemIndex(selected, juce::dontSendNotification);
}

void ContentComponent::updAttrBoxesWith(MappableButton& widget)
{
    updWith(msgTypeBox, widget);
    updWith(channelBox, widget);
    updWith(valueBox, widget);
    updWith(triggerBox, widget);
}

void ContentComponent::stabilizeControls()
{
    panel.setButtonTypes();
    if (auto* widget = findSelectedControl())
        updAttrBoxesWith(*widget);
}

void ContentComponent::writeBack(juce::ComboBox& box, MappableButton& widget)
{
    const int k = box.getSelectedId();
    if (k < 1)
        return;
    const auto cls = classOf(widget.getCid());

    if (&box == &msgTypeBox)
    {
        if (cls == ControlClass::keys)
            widget.setCvValue(k - 1);
        else if (cls == ControlClass::arpeggio)
            widget.setResoValue(k - 1);
        else if (cls == ControlClass::joystick &&
                 k - 1 < static_cast<int>(Defa::_msgTypeValues.size()))
            widget.setMsgType(Defa::_msgTypeValues[static_cast<size_t>(k - 1)]);
        updWith(valueBox, widget);
    }
    else if (&box == &channelBox)
    {
        if (cls != ControlClass::arpeggio)
            widget.setChan(k);
    }
    else if (&box == &valueBox)
    {
        if (cls == ControlClass::keys)
            widget.setOcValue(k - 1);
        else if (cls == ControlClass::joystick || cls == ControlClass::assignable)
            widget.setValue(valueBox.getMappedValue());
    }
    else if (&box == &triggerBox)
    {
        if (cls == ControlClass::keys)
            widget.setTranValue(k - 1);
        else if (cls == ControlClass::arpeggio)
            widget.setArpeValue(k - 1);
        else if (cls == ControlClass::assignable)
            widget.setTrigValue(k - 1);
    }
}
