// Name tables and the lookups of value names.
#include "model/NameTables.h"

#include "model/ParameterBlock.h"

namespace Defa
{
// clang-format off
const NameTable _cc{
    /*   0 */ "Bank MSB*(GS)", "Modulation(GM)", "Breath", "--",
    /*   4 */ "Foot Pedal", "Portamento Time(GM)", "Data Entry MSB(GM)", "Volume*(GM)",
    /*   8 */ "Balance(GM)", "--", "Pan(GM)", "Expression*(GM)",
    /*  12 */ "--", "--", "--", "--",
    /*  16 */ "Gp Control #1", "Gp Control #2", "Gp Control #3", "Gp Control #4",
    /*  20 */ "Gp Control #5", "Gp Control #6", "Gp Control #7", "Gp Control #8",
    /*  24 */ "--", "--", "--", "--",
    /*  28 */ "--", "--", "--", "--",
    /*  32 */ "--", "--", "--", "--",
    /*  36 */ "--", "--", "Data Entry LSB", "--",
    /*  40 */ "--", "--", "--", "--",
    /*  44 */ "--", "--", "--", "--",
    /*  48 */ "--", "--", "--", "--",
    /*  52 */ "--", "--", "--", "--",
    /*  56 */ "--", "--", "--", "--",
    /*  60 */ "--", "--", "--", "--",
    /*  64 */ "Hold Pedal #1*(GM)", "Portamento(Gs)", "Sostenuto(Gs)", "Soft Pedal(Gs)",
    /*  68 */ "Legato Pedal", "Hold Pedal #2", "Sound Variation", "Sound Timbre",
    /*  72 */ "Sound Release Time", "Sound Attack Time", "Sound Brightness", "Sound Control #6",
    /*  76 */ "Sound Control #7", "Sound Control #8", "Sound Control #9", "Sound Control #10",
    /*  80 */ "GP Control #5", "GP Control #6", "GP Control #7", "GP Control #8",
    /*  84 */ "Portamento Control(GS)", "--", "--", "--",
    /*  88 */ "--", "--", "--", "Reverb Level(GS)",
    /*  92 */ "Tremolo Depth", "Chorus Level(GS)", "Celeste Depth", "Phaser Depth",
    /*  96 */ "Data Increment", "Data Decrement", "Non-RPN*Param LSB(GS)", "Non-RPN*Param MSB(GS)",
    /* 100 */ "RPN*Parameter LSB(GM)", "RPN*Parameter MSB(GM)", "--", "--",
    /* 104 */ "--", "--", "--", "--",
    /* 108 */ "--", "--", "--", "--",
    /* 112 */ "--", "--", "--", "--",
    /* 116 */ "--", "--", "--", "--",
    /* 120 */ "All Sound Off*(GS)", "Reset All Contorllers(GM)", "Local On/Off", "All Notes Off*(GM)",
    /* 124 */ "Omni Mode Off", "Omni Mode On", "Mono Mode On", "Poly Mode On",
};

const std::array<const char*, 50> protoolsControlNames{
    /*  0 */ "Vol.1", "Vol.2", "Vol.3", "Vol.4", "Vol.5",
    /*  5 */ "Vol.6", "Vol.7", "Vol.8", "Vol.M?", "Pan.1",
    /* 10 */ "Pan.2", "Pan.3", "Pan.4", "Pan.5", "Pan.6",
    /* 15 */ "Pan.7", "Pan.8", "Tape Tspt?", "(nil)", "REC.1",
    /* 20 */ "REC.2", "REC.3", "REC.4", "REC.5", "REC.6",
    /* 25 */ "REC.7", "REC.8", "SOLO.1", "SOLO.2", "SOLO.3",
    /* 30 */ "SOLO.4", "SOLO.5", "SOLO.6", "SOLO.7", "SOLO.8",
    /* 35 */ "MUTE.1", "MUTE.2", "MUTE.3", "MUTE.4", "MUTE.5",
    /* 40 */ "MUTE.6", "MUTE.7", "MUTE.8", "SEL.1", "SEL.2",
    /* 45 */ "SEL.3", "SEL.4", "SEL.5", "SEL.6", "SEL.7",
};
// clang-format on

NameTable _pitch{};

void fillPitchNames()
{
    _pitch.fill("--");
}

namespace
{
template <size_t N> juce::String row(const std::array<const char*, N>& table, int index)
{
    if (!inRange(index, 0, static_cast<int>(N) - 1) || table[(size_t)index] == nullptr)
        return {};
    return table[(size_t)index];
}
} // namespace

int getValueHUI(int, int kind, int i)
{
    return inRange(kind, CtKind::Button, CtKind::Fader) ? i : 0;
}

juce::String getNameHUI(int mode, int kind, int i)
{
    const auto value = getValueHUI(mode, kind, i);
    // A mapping file can carry any number; the table names only 0..49.
    if (!inRange(value, 0, static_cast<int>(protoolsControlNames.size()) - 1))
        return juce::String(value);
    return protoolsControlNames[(size_t)value];
}

juce::String getName3(int mode, int kind, int i, int nibble)
{
    if (CtMode(mode).isHUI())
        return getNameHUI(mode, kind, i);
    if (!inRange(kind, CtKind::Button, CtKind::Fader))
        return {};
    const auto position = selForMsgType(nibble);
    if (position < 0)
        return {};
    return row(*_NCPP[(size_t)position], i);
}

int getButtonValue(int, int i)
{
    return i;
}

int getButtonValue2(int mode, int i)
{
    return isUsdf(CtMode(mode)) ? getMsVal(i + 1) : 0;
}
} // namespace Defa
