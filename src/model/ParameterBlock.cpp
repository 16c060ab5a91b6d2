// The fields of the parameter block, their readers and the value box's entries.
#include "model/ParameterBlock.h"

namespace ParameterBlock
{
namespace
{
/** A cid outside 1..7 reads the first control's record. */
int readableCid(int cid)
{
    return inRange(cid, 1, numControls) ? cid : 1;
}

/** How far the field's bits lie from the byte's lowest bit. */
int shiftOf(const FieldRow& row)
{
    int shift = 0;
    // The bound of 8 ends the loop for a mask without set bits. 0xF0 gives 4, 0x0F and 0xFF give
    // 0.
    while (shift < 8 && ((row.bits >> shift) & 1) == 0)
        ++shift;
    return shift;
}
} // namespace

const FieldRow* rowOf(Field field, int cid)
{
    if (!inRange(cid, 1, numControls))
        return nullptr;
    // A field can have several rows, such as channel for cids 1 to 5, 6 and 7, so the field alone
    // doesn't identify one.
    for (const auto& row : fields)
        if (row.field == field && serves(row, cid))
            return &row;
    return nullptr;
}

const FieldRow* rowInBox(AttributeBox box, int cid)
{
    // A row that names no box holds none by default, so without this check a search for none could
    // return such a row.
    if (box == AttributeBox::none || !inRange(cid, 1, numControls))
        return nullptr;
    for (const auto& row : fields)
        if (row.box == box && serves(row, cid))
            return &row;
    return nullptr;
}

bool keepsNumber(const FieldRow& row)
{
    return row.mapProperty != nullptr && row.field != Field::status;
}

std::pair<int, int> pickRange(const FieldRow& row)
{
    if (!row.choices.empty())
        return {0, static_cast<int>(row.choices.size()) - 1};
    // The message kind's row sets neither bound, so its range stays 0 to -1 and contains no pick.
    return {row.lowestPick, row.highestPick};
}

int offsetOf(Field field, int cid)
{
    const auto* row = rowOf(field, cid);
    return recordOffset(cid) + (row != nullptr ? row->byteInRecord : 0);
}

int fieldByte(const Block& block, Field field, int cid)
{
    return block[(size_t)offsetOf(field, cid)];
}

int pickOf(const Block& block, const FieldRow& row, int cid)
{
    const auto byte = block[(size_t)(recordOffset(cid) + row.byteInRecord)];
    // A channel byte of 0x03 reads as 3 - (-1) = 4; an arpeggio byte of 2 as 2 - 1 = 1, the
    // position of "Off".
    return ((byte & row.bits) >> shiftOf(row)) - row.heldMinusPick;
}

void writePick(Block& block, const FieldRow& row, int cid, int pick, juce::uint8 keep)
{
    auto& byte = block[(size_t)(recordOffset(cid) + row.byteInRecord)];
    const int held = ((pick + row.heldMinusPick) << shiftOf(row)) & 0xFF;
    // The row's bits don't protect the rest of the byte, only keep does. Channel 4 written over
    // 0x50 gives 0x53 with keep 0xF0, but 0x03 with keep 0.
    byte = static_cast<juce::uint8>((byte & keep) | (held & ~keep));
}

int channelOf(const Block& block, int cid)
{
    const int readable = readableCid(cid);
    // The channel rows cover each cid from 1 to 7, so the row can be dereferenced unchecked.
    return pickOf(block, *rowOf(Field::channel, readable), readable);
}

MidiMessageKind messageKindOf(const Block& block, int cid)
{
    const int readable = readableCid(cid);
    if (const auto* row = rowOf(Field::status, readable))
        return messageKindOfNibble(pickOf(block, *row, readable));
    return controlIsKeys(readable) ? MidiMessageKind::note : MidiMessageKind::none;
}

int valueOf(const Block& block, int cid)
{
    const int readable = readableCid(cid);
    if (const auto* row = rowOf(Field::value, readable))
        return pickOf(block, *row, readable);
    constexpr int thirdByte = 2;
    // For the keys this is the byte that holds the transposition.
    return block[(size_t)(recordOffset(readable) + thirdByte)];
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
    // Where each entry's value is 0, a v of 0 finds entry 0 and other values find none.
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
