// Writers of the parameter block's fields.
#include "model/BlockWriter.h"

#include "model/ParameterBlock.h"

namespace BlockWriter
{
using Defa::Field;
using Defa::setField;

// Stores one edited value in the parameter block and returns the matching property and value for
// the control node. The two can differ, as some fields are stored shifted or offset.
FieldWrite setMsgType(int mode, int cid, int nibble)
{
    // Nibble 11 is stored as 176 (0xB0), leaving the channel bits zero.
    if (isUsdf(CtMode(mode)))
        setField(Field::status, cid, nibble << 4);
    return {Tags::type, CtType(ty2sel(nibble)).getSlug()};
}

FieldWrite setChan(int cid, int channel)
{
    // Channel 10 is stored as 9 but returned as 10.
    setField(Field::channel, cid, channel - 1);
    return {Tags::chan, channel};
}

FieldWrite setValue(int cid, int value)
{
    // Keys are redirected, so the caller gets the octave property instead of the value property.
    if (controlIsPiano(cid))
        return setOcValue(cid, value);
    setField(Field::value, cid, value);
    return {Tags::value, value};
}

FieldWrite setOcValue(int cid, int index)
{
    setField(Field::octave, cid, index);
    return {Tags::ocva, index};
}

FieldWrite setTranValue(int cid, int index)
{
    setField(Field::transposition, cid, index);
    return {Tags::tranva, index};
}

FieldWrite setCvValue(int cid, int index)
{
    setField(Field::curve, cid, index);
    return {Tags::cvva, index};
}

FieldWrite setResoValue(int cid, int index)
{
    setField(Field::resolution, cid, index);
    return {Tags::reso, index};
}

FieldWrite setTrigValue(int cid, int index)
{
    setField(Field::trigger, cid, index);
    return {{}, index};
}

FieldWrite setArpeValue(int cid, int index)
{
    // On (0) is stored as 1 and Off (1) as 2; the returned value carries the same offset.
    setField(Field::arpeggio, cid, index + 1);
    return {{}, index + 1};
}
} // namespace BlockWriter
