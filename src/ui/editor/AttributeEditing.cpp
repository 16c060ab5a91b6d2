// The attribute panel's editing: filling the four attribute boxes for the selected
// control from the mapping and writing a choice into the mapping. What each box is for each
// class of control is one table, attributeRows, that filling and writing back
// both follow; what a field holds and where is the block's field table.
#include "ui/editor/AttributePanel.h"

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
    if (controlIsLeftRight(cid) || controlIsDown(cid) || controlIsUp(cid))
        return joystick;
    if (controlIsAssignable(cid))
        return assignable;
    if (controlIsArpeggio(cid))
        return arpeggio;
    if (controlIsKeys(cid))
        return keys;
    return 0;
}

constexpr int pitchBend = 14;

/** The control the boxes are filled for, in the mapping it is edited in. */
struct Subject
{
    const Mapping& mapping;
    ControlMode mode;
    int cid;
    int kind;
    int status; // status nibble; 9 for the keys, 0 for the arpeggio button
};

using ParameterBlock::Field;

//==============================================================================
// Items

/** The texts of the field's list, item ids from 1. */
template <Field field> void listItems(MapComboBox& box, const Subject& s)
{
    const auto choices = ParameterBlock::rowOf(field, s.cid)->choices;
    for (size_t i = 0; i < choices.size(); ++i)
        box.addItem(choices[i], static_cast<int>(i) + 1);
}

/** "1) ..." to "count) ...": the first count texts of the field's list, numbered from 1. */
template <Field field, size_t count = 0> void numberedItems(MapComboBox& box, const Subject& s)
{
    const auto choices = ParameterBlock::rowOf(field, s.cid)->choices;
    const size_t n = count > 0 ? juce::jmin(count, choices.size()) : choices.size();
    for (size_t i = 0; i < n; ++i)
        box.addItem(juce::String(i + 1) + ") " + choices[i], static_cast<int>(i) + 1);
}

void channelItems(MapComboBox& box, const Subject&)
{
    for (int channel = 1; channel <= 16; ++channel)
        box.addItem(juce::String(channel), channel);
}

/** "0) name" onwards, numbered from 0, each item carrying the value it stands for. */
void valueItems(MapComboBox& box, const Subject& s)
{
    const int n = ParameterBlock::numValueEntries(s.mode, s.kind);
    for (int i = 0; i < n; ++i)
    {
        box.addItem(juce::String(i) + ") " + NameTables::valueName(s.mode, s.kind, i, s.status),
                    i + 1);
        box.getItemValues().add(ParameterBlock::valueOfEntry(s.kind, i));
    }
}

//==============================================================================
// Reads: the index to select

/** The field's position in its list (the byte less what the row adds). */
template <Field field> int fieldIndex(const Subject& s)
{
    return s.mapping.get(field, s.cid) - ParameterBlock::rowOf(field, s.cid)->stored;
}

int messageTypeIndex(const Subject& s)
{
    return ParameterBlock::messageTypePosition(s.status);
}

int channelIndex(const Subject& s)
{
    return ParameterBlock::channelOf(s.mapping.getBlock(), s.cid) - 1;
}

int valueIndex(const Subject& s)
{
    return ParameterBlock::entryOfValue(s.mode, s.kind,
                                        ParameterBlock::valueOf(s.mapping.getBlock(), s.cid));
}

//==============================================================================
// Writes: what the chosen item stands for, into the mapping

/** The item's position in the field's list (the item id counts from 1). */
template <Field field> void writeIndex(Mapping& mapping, int cid, const MapComboBox& box)
{
    mapping.set(field, cid, box.getSelectedId() - 1);
}

void writeMessageType(Mapping& mapping, int cid, const MapComboBox& box)
{
    const auto position = static_cast<size_t>(box.getSelectedId() - 1);
    if (position < ParameterBlock::messageTypeStatuses.size())
        mapping.set(Field::status, cid, ParameterBlock::messageTypeStatuses[position]);
}

void writeChannel(Mapping& mapping, int cid, const MapComboBox& box)
{
    mapping.set(Field::channel, cid, box.getSelectedId());
}

void writeValue(Mapping& mapping, int cid, const MapComboBox& box)
{
    mapping.set(Field::value, cid, box.getMappedValue());
}
} // namespace

/** What one box is for the controls of some classes. */
struct AttributePanel::AttributeRow
{
    MapComboBox AttributePanel::*box;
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
    void (*write)(Mapping&, int cid, const MapComboBox&) = nullptr;
};

// clang-format off
const AttributePanel::AttributeRow AttributePanel::attributeRows[] = {
    {.box = &AttributePanel::msgTypeBox, .classes = joystick, .label = "Msg Type",
     .items = numberedItems<Field::status, 2>, .read = messageTypeIndex,
     .write = writeMessageType},
    {.box = &AttributePanel::msgTypeBox, .classes = assignable, .label = "Msg Type",
     .enabled = false,
     .items = numberedItems<Field::status, 2>, .read = messageTypeIndex},
    {.box = &AttributePanel::msgTypeBox, .classes = arpeggio, .label = "Resolution",
     .items = numberedItems<Field::resolution>, .read = fieldIndex<Field::resolution>,
     .write = writeIndex<Field::resolution>},
    {.box = &AttributePanel::msgTypeBox, .classes = keys, .label = "Velocity Curve",
     .items = listItems<Field::curve>, .read = fieldIndex<Field::curve>,
     .write = writeIndex<Field::curve>},

    {.box = &AttributePanel::channelBox, .classes = joystick | assignable | keys,
     .label = "Channel",
     .items = channelItems, .read = channelIndex, .write = writeChannel},
    {.box = &AttributePanel::channelBox, .classes = arpeggio, .label = "Channel",
     .shown = false,
     .items = channelItems},

    {.box = &AttributePanel::valueBox, .classes = joystick | assignable, .label = "MIDI Message",
     .offWhilePitchBend = true,
     .items = valueItems, .read = valueIndex, .write = writeValue},
    {.box = &AttributePanel::valueBox, .classes = arpeggio, .label = "MIDI Message",
     .shown = false},
    {.box = &AttributePanel::valueBox, .classes = keys, .label = "Octave",
     .items = listItems<Field::octave>, .read = fieldIndex<Field::octave>,
     .write = writeIndex<Field::octave>},

    {.box = &AttributePanel::triggerBox, .classes = joystick, .label = "Trigger Mode",
     .shown = false},
    {.box = &AttributePanel::triggerBox, .classes = assignable, .label = "Trigger Mode",
     .items = listItems<Field::trigger>, .read = fieldIndex<Field::trigger>,
     .write = writeIndex<Field::trigger>},
    {.box = &AttributePanel::triggerBox, .classes = arpeggio, .label = "Arpeggio",
     .items = listItems<Field::arpeggio>, .read = fieldIndex<Field::arpeggio>,
     .write = writeIndex<Field::arpeggio>},
    {.box = &AttributePanel::triggerBox, .classes = keys, .label = "Transposition",
     .items = listItems<Field::transposition>, .read = fieldIndex<Field::transposition>,
     .write = writeIndex<Field::transposition>},
};
// clang-format on

void AttributePanel::setLabelText(juce::Label& label, MapComboBox& box, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    box.setTitle(text);
}

juce::Label& AttributePanel::labelOf(const MapComboBox& box)
{
    for (const auto& place : places())
        if (&place.box == &box)
            return place.label;
    jassertfalse;
    return triggerLabel;
}

void AttributePanel::fillAttributeBox(MapComboBox& box, MappableButton& widget)
{
    const int cid = widget.getCid();
    const auto controlClass = classOf(cid);
    if (controlClass == 0)
        return;
    const auto& mapping = state.getMapping();
    const Subject subject{mapping, mapping.getMode(), cid, widget.getKind(),
                          ParameterBlock::statusOf(mapping.getBlock(), cid)};

    box.clear(juce::dontSendNotification);
    box.getItemValues().clear();

    for (const auto& row : attributeRows)
    {
        if ((row.classes & controlClass) == 0)
            continue;
        auto& rowBox = this->*row.box;
        auto& label = labelOf(rowBox);
        setLabelText(label, rowBox, row.label);
        label.setVisible(row.shown);
        rowBox.setVisible(row.shown);
        rowBox.setEnabled(row.enabled && !(row.offWhilePitchBend && subject.status == pitchBend));
        if (&rowBox != &box)
            continue;

        if (row.items != nullptr)
            row.items(box, subject);
        // An index without an item selects nothing.
        box.setSelectedItemIndex(row.read != nullptr ? row.read(subject) : -1,
                                 juce::dontSendNotification);
    }
}

void AttributePanel::fillFor(MappableButton& widget)
{
    for (auto* box : {&msgTypeBox, &channelBox, &valueBox, &triggerBox})
        fillAttributeBox(*box, widget);
}

void AttributePanel::writeChoice(MapComboBox& box, MappableButton& widget)
{
    if (box.getSelectedId() < 1)
        return;
    const auto controlClass = classOf(widget.getCid());
    for (const auto& row : attributeRows)
        if ((row.classes & controlClass) != 0 && &(this->*row.box) == &box && row.write != nullptr)
            row.write(state.getMapping(), widget.getCid(), this->*row.box);

    // The value list follows the message type (controller or pitch-bend names).
    if (&box == &msgTypeBox)
        fillAttributeBox(valueBox, widget);
}
