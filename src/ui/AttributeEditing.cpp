// The editing half of the editor: selecting a control on the picture, filling
// the four attribute boxes for it, writing a choice back through the control's
// widget, and re-binding after the map in use changed. What each box is for
// each class of control is one table, attributeRows, that filling and writing
// back both follow.
#include "ui/ContentComponent.h"

#include "model/NameTables.h"
#include "model/ParameterBlock.h"

namespace
{
/** The classes of control the boxes tell apart, as bits so that a row can serve several. */
enum ControlClass : unsigned
{
    joystick = 1,   // cids 1, 2, 3
    assignable = 2, // cids 4, 5
    arpeggio = 4,   // cid 6
    keys = 8        // cid 7
};

/** 0 for a cid that stands for no control. */
unsigned classOf(int cid)
{
    if (controlIsLfOrRt(cid) || controlIsDown(cid) || controlIsUp(cid))
        return joystick;
    if (controlIsCommon(cid))
        return assignable;
    if (controlIsArpe(cid))
        return arpeggio;
    if (controlIsPiano(cid))
        return keys;
    return 0;
}

constexpr int pitchBend = 14;

/** The control the boxes are filled for, in the mode it is edited in. */
struct Subject
{
    CtMode mode;
    int cid;
    int kind;
    int msgType; // status nibble; 9 for the keys, 0 for the arpeggio button
};

//==============================================================================
// Items

/** The texts of a list, item ids from 1. */
template <const auto& list> void listItems(MapComboBox& box, const Subject&)
{
    for (size_t i = 0; i < list.size(); ++i)
        box.addItem(list[i], static_cast<int>(i) + 1);
}

/** "1) ..." to "count) ...": the first count texts of a list, numbered from 1. */
template <const auto& list, size_t count> void numberedItems(MapComboBox& box, const Subject&)
{
    static_assert(count <= list.size());
    for (size_t i = 0; i < count; ++i)
        box.addItem(juce::String(i + 1) + ") " + list[i], static_cast<int>(i) + 1);
}

void channelItems(MapComboBox& box, const Subject&)
{
    for (int channel = 1; channel <= 16; ++channel)
        box.addItem(juce::String(channel), channel);
}

/** "0) name" onwards, numbered from 0, each item carrying the value it stands for. */
void valueItems(MapComboBox& box, const Subject& s)
{
    const int n = Defa::nSelsInFunc2(s.mode, s.kind);
    for (int i = 0; i < n; ++i)
    {
        box.addItem(juce::String(i) + ") " + Defa::getName3(s.mode, s.kind, i, s.msgType), i + 1);
        box.get_values().add(Defa::getValue2(s.mode, s.kind, i));
    }
}

//==============================================================================
// Reads: the index to select

/** The field's byte, less `base` (the arpeggio byte counts from 1). */
template <Defa::Field field, int base = 0> int fieldIndex(const Subject& s)
{
    return Defa::getField(field, s.cid) - base;
}

int messageTypeIndex(const Subject& s)
{
    return Defa::selForMsgType(s.msgType);
}

int channelIndex(const Subject& s)
{
    return Defa::getChan(s.mode, s.cid) - 1;
}

int valueIndex(const Subject& s)
{
    return Defa::selForval2(s.mode, s.kind, Defa::getMsVal(s.cid));
}

//==============================================================================
// Writes: the chosen item through the widget

/** The item's position in its list (the item id counts from 1). */
template <void (MappableButton::*setter)(int)>
void writeIndex(MappableButton& widget, const MapComboBox& box)
{
    (widget.*setter)(box.getSelectedId() - 1);
}

void writeMessageType(MappableButton& widget, const MapComboBox& box)
{
    const auto position = static_cast<size_t>(box.getSelectedId() - 1);
    if (position < Defa::_msgTypeValues.size())
        widget.setMsgType(Defa::_msgTypeValues[position]);
}

void writeChannel(MappableButton& widget, const MapComboBox& box)
{
    widget.setChan(box.getSelectedId());
}

void writeValue(MappableButton& widget, const MapComboBox& box)
{
    widget.setValue(box.getMappedValue());
}
} // namespace

/** What one box is for the controls of some classes. */
struct ContentComponent::AttributeRow
{
    MapComboBox ContentComponent::*box;
    unsigned classes;
    /** The box's label, also its title for screen readers. */
    const char* label;
    bool shown = true;
    bool enabled = true;
    /** Disabled while the control sends pitch bend, which has no value to choose. */
    bool offWhilePitchBend = false;
    /** Fills the box; none leaves it empty. */
    void (*items)(MapComboBox&, const Subject&) = nullptr;
    /** The index to select; none selects nothing. */
    int (*read)(const Subject&) = nullptr;
    /** Writes the chosen item; none: a choice there changes nothing. */
    void (*write)(MappableButton&, const MapComboBox&) = nullptr;
};

// clang-format off
const ContentComponent::AttributeRow ContentComponent::attributeRows[] = {
    {.box = &ContentComponent::msgTypeBox, .classes = joystick, .label = "Msg Type",
     .items = numberedItems<Defa::_msgTypes, 2>, .read = messageTypeIndex,
     .write = writeMessageType},
    {.box = &ContentComponent::msgTypeBox, .classes = assignable, .label = "Msg Type",
     .enabled = false,
     .items = numberedItems<Defa::_msgTypes, 2>, .read = messageTypeIndex},
    {.box = &ContentComponent::msgTypeBox, .classes = arpeggio, .label = "Resolution",
     .items = numberedItems<Defa::_arrReso, Defa::_arrReso.size()>,
     .read = fieldIndex<Defa::Field::resolution>,
     .write = writeIndex<&MappableButton::setResoValue>},
    {.box = &ContentComponent::msgTypeBox, .classes = keys, .label = "Velocity Curve",
     .items = listItems<Defa::_arrCurv>, .read = fieldIndex<Defa::Field::curve>,
     .write = writeIndex<&MappableButton::setCvValue>},

    {.box = &ContentComponent::channelBox, .classes = joystick | assignable | keys,
     .label = "Channel",
     .items = channelItems, .read = channelIndex, .write = writeChannel},
    {.box = &ContentComponent::channelBox, .classes = arpeggio, .label = "Channel",
     .shown = false,
     .items = channelItems},

    {.box = &ContentComponent::valueBox, .classes = joystick | assignable, .label = "MIDI Message",
     .offWhilePitchBend = true,
     .items = valueItems, .read = valueIndex, .write = writeValue},
    {.box = &ContentComponent::valueBox, .classes = arpeggio, .label = "MIDI Message",
     .shown = false},
    {.box = &ContentComponent::valueBox, .classes = keys, .label = "Octave",
     .items = listItems<Defa::_arrOcta>, .read = fieldIndex<Defa::Field::octave>,
     .write = writeIndex<&MappableButton::setOcValue>},

    {.box = &ContentComponent::triggerBox, .classes = joystick, .label = "Trigger Mode",
     .shown = false},
    {.box = &ContentComponent::triggerBox, .classes = assignable, .label = "Trigger Mode",
     .items = listItems<Defa::_arrTrig>, .read = fieldIndex<Defa::Field::trigger>,
     .write = writeIndex<&MappableButton::setTrigValue>},
    {.box = &ContentComponent::triggerBox, .classes = arpeggio, .label = "Arpeggio",
     .items = listItems<Defa::_arrArpe>, .read = fieldIndex<Defa::Field::arpeggio, 1>,
     .write = writeIndex<&MappableButton::setArpeValue>},
    {.box = &ContentComponent::triggerBox, .classes = keys, .label = "Transposition",
     .items = listItems<Defa::_arrTran>, .read = fieldIndex<Defa::Field::transposition>,
     .write = writeIndex<&MappableButton::setTranValue>},
};
// clang-format on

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

juce::Label& ContentComponent::labelOf(const MapComboBox& box)
{
    if (&box == &msgTypeBox)
        return msgTypeLabel;
    if (&box == &channelBox)
        return channelLabel;
    if (&box == &valueBox)
        return valueLabel;
    return triggerLabel;
}

void ContentComponent::updWith(MapComboBox& box, MappableButton& widget)
{
    const int cid = widget.getCid();
    const auto cls = classOf(cid);
    if (cls == 0)
        return;
    const CtMode mode = state.getCurrentCtMode();
    const Subject subject{mode, cid, widget.getType(), Defa::getMsgType(mode, cid)};

    box.clear(juce::dontSendNotification);
    box.get_values().clear();

    for (const auto& row : attributeRows)
    {
        if ((row.classes & cls) == 0)
            continue;
        auto& rowBox = this->*row.box;
        auto& label = labelOf(rowBox);
        setLabelText(label, rowBox, row.label);
        label.setVisible(row.shown);
        rowBox.setVisible(row.shown);
        rowBox.setEnabled(row.enabled && !(row.offWhilePitchBend && subject.msgType == pitchBend));
        if (&rowBox != &box)
            continue;

        if (row.items != nullptr)
            row.items(box, subject);
        // An index without an item selects nothing.
        box.setSelectedItemIndex(row.read != nullptr ? row.read(subject) : -1,
                                 juce::dontSendNotification);
    }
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
    if (box.getSelectedId() < 1)
        return;
    const auto cls = classOf(widget.getCid());
    for (const auto& row : attributeRows)
        if ((row.classes & cls) != 0 && &(this->*row.box) == &box && row.write != nullptr)
            row.write(widget, this->*row.box);

    // The value list follows the message type (controller or pitch-bend names).
    if (&box == &msgTypeBox)
        updWith(valueBox, widget);
}
