// The names the editor shows for values: MIDI controller names, pitch-bend names,
// the controls of a Pro Tools HUI surface and the controller's model names, with
// the lookups that pick a name for an entry of the value box. Every table is a
// constant.
#pragma once

#include "model/ControlVocabulary.h"

#include <array>

namespace NameTables
{
using NameTable = std::array<const char*, 128>;

namespace Detail
{
constexpr NameTable filled(const char* text)
{
    NameTable table{};
    for (auto& row : table)
        row = text;
    return table;
}
} // namespace Detail

// clang-format off
/** Controller names by controller number; "--" where the standard names none. */
inline constexpr NameTable controllerNames{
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

/** Pro Tools control names, the values a button can take in Pro Tools. */
inline constexpr std::array<const char*, 50> protoolsControlNames{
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

/** Pitch-bend names: "--" in every row. */
inline constexpr NameTable pitchBendNames = Detail::filled("--");
/** The value-name tables in the order of typedMessageKinds: control change, pitch bend. */
inline constexpr std::array<const NameTable*, 2> valueNameTables{&controllerNames, &pitchBendNames};

/** Model names by model position. */
inline constexpr std::array<const char*, 2> modelNames{"Quilla 3 mini", "Quilla 4 mini"};

/** Pro Tools name of entry i; a value the table lacks is named by its number. */
juce::String proToolsName(int kind, int i);
/** Name of entry i of the value box for a control of that kind sending that message kind. */
juce::String valueName(int mode, int kind, int i, MidiMessageKind messageKind);
} // namespace NameTables
