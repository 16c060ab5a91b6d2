// Writers of the parameter block's fields.
#include "model/BlockWriter.h"

#include "model/ParameterBlock.h"

namespace BlockWriter
{
namespace
{
void put(int offset, int value)
{
    Defa::_send[(size_t)offset] = static_cast<juce::uint8>(value & 0xFF);
}

int aid(int cid)
{
    return mappCid2Aid(cid);
}
} // namespace

FieldWrite setMsgType(int mode, int cid, int nibble)
{
    if (isUsdf(CtMode(mode)))
        put(aid(cid), nibble << 4);
    return {Tags::type, CtType(ty2sel(nibble)).getSlug()};
}

FieldWrite setChan(int cid, int channel)
{
    put(controlIsPiano(cid) ? aid(cid) : aid(cid) + 1, channel - 1);
    return {Tags::chan, channel};
}

FieldWrite setValue(int cid, int value)
{
    if (controlIsPiano(cid))
        return setOcValue(cid, value);
    put(Defa::valueByteOf(cid), value);
    return {Tags::value, value};
}

FieldWrite setOcValue(int cid, int index)
{
    put(aid(cid) + 1, index);
    return {Tags::ocva, index};
}

FieldWrite setTranValue(int cid, int index)
{
    put(aid(cid) + 2, index);
    return {Tags::tranva, index};
}

FieldWrite setCvValue(int cid, int index)
{
    put(aid(cid) + 3, index);
    return {Tags::cvva, index};
}

FieldWrite setResoValue(int cid, int index)
{
    put(aid(cid), index);
    return {Tags::reso, index};
}

FieldWrite setTrigValue(int cid, int index)
{
    put(aid(cid) + 3, index);
    return {{}, index};
}

FieldWrite setArpeValue(int cid, int index)
{
    put(aid(cid) + 2, index + 1);
    return {{}, index + 1};
}
} // namespace BlockWriter
