// The attribute panel's editing: filling the four attribute boxes for the selected
// control from the mapping and writing a choice into the mapping. Which field each box
// offers for a control, with its label, is the block's field table; here is only how a
// box offers a field's picks.
#include "ui/editor/AttributePanel.h"

#include "model/NameTables.h"
#include "model/ParameterBlock.h"

#include <utility>

namespace
{
using ParameterBlock::AttributeBox;
using ParameterBlock::Field;
using ParameterBlock::FieldRow;

/** The control the boxes are filled for, in the mapping it is edited in. */
struct Subject
{
    const Mapping& mapping;
    ControlMode mode;
    int cid;
    int kind;
    /** What the control sends now. */
    MidiMessageKind sends;
};

//==============================================================================
// A field's picks, the plain way: its list or its numbers from the lowest pick, item
// ids counting from 1.

void pickItems(MapComboBox& box, const FieldRow& row, const Subject&)
{
    const auto [lowest, highest] = ParameterBlock::pickRange(row);
    for (int pick = lowest; pick <= highest; ++pick)
    {
        const int index = pick - lowest;
        juce::String text =
            row.choices.empty() ? juce::String(pick) : juce::String(row.choices[(size_t)index]);
        if (row.boxNumbersItems)
            text = juce::String(index + 1) + ") " + text;
        box.addItem(text, index + 1);
    }
}

int pickIndex(const FieldRow& row, const Subject& s)
{
    return ParameterBlock::pickOf(s.mapping.getBlock(), row, s.cid) -
           ParameterBlock::pickRange(row).first;
}

void writePick(Mapping& mapping, int cid, const FieldRow& row, const MapComboBox& box)
{
    mapping.set(row.field, cid, ParameterBlock::pickRange(row).first + box.getSelectedId() - 1);
}

//==============================================================================
// The message kind: the kinds a map names, by their message types' names.

void messageKindItems(MapComboBox& box, const FieldRow& row, const Subject&)
{
    for (size_t i = 0; i < typedMessageKinds.size(); ++i)
    {
        juce::String text = ParameterBlock::messageTypeNames[(size_t)typedMessageKinds[i].type];
        if (row.boxNumbersItems)
            text = juce::String(i + 1) + ") " + text;
        box.addItem(text, static_cast<int>(i) + 1);
    }
}

int messageKindIndex(const FieldRow&, const Subject& s)
{
    return messageTypeOf(s.sends);
}

void writeMessageKind(Mapping& mapping, int cid, const FieldRow&, const MapComboBox& box)
{
    const auto position = static_cast<size_t>(box.getSelectedId() - 1);
    if (position < typedMessageKinds.size())
        mapping.set(Field::status, cid, nibbleOf(typedMessageKinds[position].kind));
}

//==============================================================================
// The value: "0) name" onwards, numbered from 0, each item carrying the value it stands
// for.

void valueItems(MapComboBox& box, const FieldRow&, const Subject& s)
{
    const int n = ParameterBlock::numValueEntries(s.mode, s.kind);
    for (int i = 0; i < n; ++i)
    {
        box.addItem(juce::String(i) + ") " + NameTables::valueName(s.mode, s.kind, i, s.sends),
                    i + 1);
        box.getItemValues().add(ParameterBlock::valueOfEntry(s.kind, i));
    }
}

int valueIndex(const FieldRow&, const Subject& s)
{
    return ParameterBlock::entryOfValue(s.mode, s.kind,
                                        ParameterBlock::valueOf(s.mapping.getBlock(), s.cid));
}

void writeValue(Mapping& mapping, int cid, const FieldRow&, const MapComboBox& box)
{
    mapping.set(Field::value, cid, box.getMappedValue());
}

//==============================================================================
/** How a box offers a field: its items, the index to select, what a choice writes. */
struct BoxForm
{
    void (*items)(MapComboBox&, const FieldRow&, const Subject&);
    int (*read)(const FieldRow&, const Subject&);
    void (*write)(Mapping&, int cid, const FieldRow&, const MapComboBox&);
    /** Disabled while the control sends pitch bend, which has no value to choose. */
    bool offWhilePitchBend = false;
};

/** The fields whose picks are not plainly their list or their numbers. */
const std::pair<Field, BoxForm> ownForms[] = {
    {Field::status, {messageKindItems, messageKindIndex, writeMessageKind}},
    {Field::value, {valueItems, valueIndex, writeValue, true}},
};
const BoxForm plainForm{pickItems, pickIndex, writePick};

const BoxForm& formOf(const FieldRow& row)
{
    for (const auto& [field, form] : ownForms)
        if (field == row.field)
            return form;
    return plainForm;
}
} // namespace

/** One of the four boxes: where it sits in the field table, and its own name, which it
    shows while it offers no field of the control. */
struct AttributePanel::AttributeRow
{
    MapComboBox AttributePanel::*box;
    AttributeBox position;
    const char* name;
};

const AttributePanel::AttributeRow AttributePanel::attributeRows[] = {
    {&AttributePanel::msgTypeBox, AttributeBox::first, "Msg Type"},
    {&AttributePanel::channelBox, AttributeBox::second, "Channel"},
    {&AttributePanel::valueBox, AttributeBox::third, "MIDI Message"},
    {&AttributePanel::triggerBox, AttributeBox::fourth, "Trigger Mode"},
};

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
    if (!inRange(cid, 1, numControls))
        return;
    const auto& mapping = state.getMapping();
    const Subject subject{mapping, mapping.getMode(), cid, widget.getKind(),
                          ParameterBlock::messageKindOf(mapping.getBlock(), cid)};

    box.clear(juce::dontSendNotification);
    box.getItemValues().clear();

    for (const auto& slot : attributeRows)
    {
        const auto* row = ParameterBlock::rowInBox(slot.position, cid);
        auto& rowBox = this->*slot.box;
        auto& label = labelOf(rowBox);
        setLabelText(label, rowBox, row != nullptr ? row->boxLabel : slot.name);
        const bool shown = row != nullptr && row->boxShown;
        label.setVisible(shown);
        rowBox.setVisible(shown);
        if (row == nullptr)
        {
            rowBox.setEnabled(true);
            if (&rowBox == &box)
                box.setSelectedItemIndex(-1, juce::dontSendNotification);
            continue;
        }
        const auto& form = formOf(*row);
        rowBox.setEnabled(row->boxEditable &&
                          !(form.offWhilePitchBend && subject.sends == MidiMessageKind::pitchBend));
        if (&rowBox != &box)
            continue;

        form.items(box, *row, subject);
        // A hidden box selects nothing; nor does an index without an item.
        box.setSelectedItemIndex(shown ? form.read(*row, subject) : -1, juce::dontSendNotification);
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
    const int cid = widget.getCid();
    for (const auto& slot : attributeRows)
    {
        if (&(this->*slot.box) != &box)
            continue;
        const auto* row = ParameterBlock::rowInBox(slot.position, cid);
        if (row != nullptr && row->boxShown && row->boxEditable)
            formOf(*row).write(state.getMapping(), cid, *row, this->*slot.box);
    }

    // The value list follows the message type (controller or pitch-bend names).
    if (&box == &msgTypeBox)
        fillAttributeBox(valueBox, widget);
}
