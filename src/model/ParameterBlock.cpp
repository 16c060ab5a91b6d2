// The parameter block, its defaults, field readers and value lists.
#include "model/ParameterBlock.h"

#include "model/NameTables.h"

namespace Defa
{
Block _send{};

// clang-format off
const Block _send0{
    0xE0, 0x00, 0x00, 0x00, 0x00,                               // joystick left/right
    0xB0, 0x00, 0x02, 0x01, 0x00,                               // joystick down and up
    0xB0, 0x00, 0x43, 0x00,                                     // first assignable button
    0xB0, 0x00, 0x40, 0x00,                                     // second assignable button
    0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // arpeggio button
    0x00, 0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00              // keys
};
// clang-format on

void resetBlock()
{
    _send = _send0;
}

namespace
{
int placeInRecord(Field field, int cid)
{
    switch (field)
    {
    case Field::status:
    case Field::resolution:
        return 0;
    case Field::channel:
        return controlIsPiano(cid) ? 0 : 1;
    case Field::octave:
        return 1;
    case Field::value:
        return controlIsUp(cid) ? 3 : 2;
    case Field::arpeggio:
    case Field::transposition:
        return 2;
    case Field::trigger:
    case Field::curve:
        return 3;
    }
    return 0;
}
} // namespace

int offsetOf(Field field, int cid)
{
    return mappCid2Aid(cid) + placeInRecord(field, cid);
}

int getField(Field field, int cid)
{
    return _send[(size_t)offsetOf(field, cid)];
}

void setField(Field field, int cid, int value)
{
    _send[(size_t)offsetOf(field, cid)] = static_cast<juce::uint8>(value & 0xFF);
}

int getChan(int, int cid)
{
    return getLo4(getField(Field::channel, cid)) + 1;
}

int getMsgType(int, int cid)
{
    if (controlIsPiano(cid))
        return 9;
    if (controlIsArpe(cid))
        return 0;
    return getField(Field::status, cid) >> 4;
}

int getMsVal(int cid)
{
    return getField(Field::value, cid);
}

int getOcValue(int, int cid)
{
    return controlIsPiano(cid) ? getField(Field::octave, cid) : 0;
}

int getTranValue(int, int cid)
{
    return controlIsPiano(cid) ? getField(Field::transposition, cid) : 0;
}

int getCvValue(int, int cid)
{
    return controlIsPiano(cid) ? getField(Field::curve, cid) : 0;
}

int selForMsgType(int nibble)
{
    for (size_t i = 0; i < _msgTypeValues.size(); ++i)
        if (_msgTypeValues[i] == nibble)
            return static_cast<int>(i);
    return -1;
}

int getMstyForSel(int position)
{
    if (!inRange(position, 0, static_cast<int>(_msgTypeValues.size()) - 1))
        return -1;
    return _msgTypeValues[(size_t)position];
}

juce::String getMstyStr(int nibble)
{
    if (nibble == 11)
        return "cc";
    if (nibble == 14)
        return "pitch";
    return {};
}

int nSelsInFunc2(int mode, int kind)
{
    if (CtMode(mode).isMack())
        return 128;
    return kind == CtKind::Button ? 50 : 0;
}

int getValue2(int, int kind, int i)
{
    return inRange(kind, CtKind::Button, CtKind::Fader) ? i : 0;
}

int selForval2(int mode, int kind, int v)
{
    const auto n = nSelsInFunc2(mode, kind);
    for (int i = 0; i < n; ++i)
        if (getValue2(mode, kind, i) == v)
            return i;
    return -1;
}

int getValue(int mode, int kind, int i)
{
    return getValue2(mode, kind, i);
}

int factoryValue(int mode, int cid)
{
    if (CtMode(mode).isHUI())
        return controlIsButton(cid) ? _aids[(size_t)(cid - 1)] : 0;
    if (!controlIsButton(cid))
        return getValue(mode, CtKind::Piano, 0);
    return getButtonValue2(mode, cid - 1);
}
} // namespace Defa
