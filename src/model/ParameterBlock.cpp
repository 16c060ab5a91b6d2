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
int byteAt(int offset)
{
    return _send[(size_t)offset];
}
} // namespace

int getChan(int, int cid)
{
    const auto aid = mappCid2Aid(cid);
    return getLo4(byteAt(controlIsPiano(cid) ? aid : aid + 1)) + 1;
}

int getMsgType(int, int cid)
{
    if (controlIsPiano(cid))
        return 9;
    if (controlIsArpe(cid))
        return 0;
    return byteAt(mappCid2Aid(cid)) >> 4;
}

int valueByteOf(int cid)
{
    return mappCid2Aid(cid) + (controlIsUp(cid) ? 3 : 2);
}

int getMsVal(int cid)
{
    return byteAt(valueByteOf(cid));
}

int getOcValue(int, int cid)
{
    return controlIsPiano(cid) ? byteAt(29) : 0;
}

int getTranValue(int, int cid)
{
    return controlIsPiano(cid) ? byteAt(30) : 0;
}

int getCvValue(int, int cid)
{
    return controlIsPiano(cid) ? byteAt(31) : 0;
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
