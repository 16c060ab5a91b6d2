// The fields of the parameter block, their readers and the value box's entries.
#include "model/ParameterBlock.h"

namespace ParameterBlock
{
const FieldRow* rowOf(Field field, int cid)
{
    if (!inRange(cid, 1, numControls))
        return nullptr;
    for (const auto& row : fields)
        if (row.field == field && (row.controls & (1u << cid)) != 0)
            return &row;
    return nullptr;
}

std::pair<int, int> pickRange(const FieldRow& row)
{
    switch (row.field)
    {
    case Field::status:
        return {0, -1};
    case Field::channel:
        return {1, 16};
    case Field::value:
        return {0, 127};
    default:
        return {0, static_cast<int>(row.choices.size()) - 1};
    }
}

int offsetOf(Field field, int cid)
{
    const auto* row = rowOf(field, cid);
    return recordOffset(cid) + (row != nullptr ? row->place : 0);
}

int fieldByte(const Block& block, Field field, int cid)
{
    return block[(size_t)offsetOf(field, cid)];
}

int channelOf(const Block& block, int cid)
{
    const int place = controlIsKeys(cid) ? 0 : 1;
    return (block[(size_t)(recordOffset(cid) + place)] & 0x0F) + 1;
}

int statusOf(const Block& block, int cid)
{
    if (controlIsKeys(cid))
        return 9;
    if (controlIsArpeggio(cid))
        return 0;
    return block[(size_t)recordOffset(cid)] >> 4;
}

int valueOf(const Block& block, int cid)
{
    const int place = controlIsUp(cid) ? 3 : 2;
    return block[(size_t)(recordOffset(cid) + place)];
}

int messageTypePosition(int nibble)
{
    for (size_t i = 0; i < messageTypeStatuses.size(); ++i)
        if (messageTypeStatuses[i] == nibble)
            return static_cast<int>(i);
    return -1;
}

juce::String typeSlugOf(int nibble)
{
    if (nibble == 11)
        return "cc";
    if (nibble == 14)
        return "pitch";
    return {};
}

int numValueEntries(int mode, int kind)
{
    if (ControlMode(mode).isMackieControl())
        return 128;
    return kind == ControlKind::Button ? 50 : 0;
}

int valueOfEntry(int kind, int i)
{
    return inRange(kind, ControlKind::Button, ControlKind::Fader) ? i : 0;
}

int entryOfValue(int mode, int kind, int v)
{
    const auto n = numValueEntries(mode, kind);
    for (int i = 0; i < n; ++i)
        if (valueOfEntry(kind, i) == v)
            return i;
    return -1;
}

int factoryValue(int mode, int cid, const Block& block)
{
    if (ControlMode(mode).isHUI())
        return controlIsButton(cid) ? recordOffsets[(size_t)(cid - 1)] : 0;
    if (!controlIsButton(cid))
        return 0;
    return isUserDefined(ControlMode(mode)) ? valueOf(block, cid) : 0;
}
} // namespace ParameterBlock
