// Controller, pitch-bend, Pro Tools and model names, and the lookups that name an
// entry of the value box.
#include "model/NameTables.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
constexpr int proTools = ControlMode::ProTools;
constexpr int userDefined = ControlMode::UserDefined;
constexpr int cubase = ControlMode::Cubase;

// The named controllers; every other row reads "--".
std::map<int, juce::String> namedControllers()
{
    // Compared with the table character by character, so spelling, spaces and capitals here have
    // to follow it exactly.
    std::map<int, juce::String> names{
        {0, "Bank MSB*(GS)"},
        {1, "Modulation(GM)"},
        {2, "Breath"},
        {4, "Foot Pedal"},
        {5, "Portamento Time(GM)"},
        {6, "Data Entry MSB(GM)"},
        {7, "Volume*(GM)"},
        {8, "Balance(GM)"},
        {10, "Pan(GM)"},
        {11, "Expression*(GM)"},
        {38, "Data Entry LSB"},
        {64, "Hold Pedal #1*(GM)"},
        {65, "Portamento(Gs)"},
        {66, "Sostenuto(Gs)"},
        {67, "Soft Pedal(Gs)"},
        {68, "Legato Pedal"},
        {69, "Hold Pedal #2"},
        {70, "Sound Variation"},
        {71, "Sound Timbre"},
        {72, "Sound Release Time"},
        {73, "Sound Attack Time"},
        {74, "Sound Brightness"},
        {84, "Portamento Control(GS)"},
        {91, "Reverb Level(GS)"},
        {92, "Tremolo Depth"},
        {93, "Chorus Level(GS)"},
        {94, "Celeste Depth"},
        {95, "Phaser Depth"},
        {96, "Data Increment"},
        {97, "Data Decrement"},
        {98, "Non-RPN*Param LSB(GS)"},
        {99, "Non-RPN*Param MSB(GS)"},
        {100, "RPN*Parameter LSB(GM)"},
        {101, "RPN*Parameter MSB(GM)"},
        {120, "All Sound Off*(GS)"},
        {121, "Reset All Contorllers(GM)"},
        {122, "Local On/Off"},
        {123, "All Notes Off*(GM)"},
        {124, "Omni Mode Off"},
        {125, "Omni Mode On"},
        {126, "Mono Mode On"},
        {127, "Poly Mode On"},
    };
    // Starts at row 16: n = 1 gives 15 + 1, and n = 8 gives 23.
    for (int n = 1; n <= 8; ++n)
        names[15 + n] = "Gp Control #" + juce::String(n);
    // Rows 75 to 79. The names begin at 6 because rows 70 to 74 have names of their own, listed
    // above.
    for (int n = 6; n <= 10; ++n)
        names[69 + n] = "Sound Control #" + juce::String(n);
    // Rows 80 to 83, continuing the numbering of rows 16 to 23 but with a capital "GP".
    for (int n = 5; n <= 8; ++n)
        names[75 + n] = "GP Control #" + juce::String(n);
    return names;
}

// Builds the list in row order, so each block's length shifts those after it: volumes from row 0,
// pans from 9, REC from 19, SOLO from 27, MUTE from 35 and SEL from 43.
juce::StringArray proToolsNames()
{
    juce::StringArray names;
    const auto numbered = [&](const char* prefix, int count)
    {
        for (int n = 1; n <= count; ++n)
            names.add(prefix + juce::String(n));
    };
    numbered("Vol.", 8);
    names.add("Vol.M?");
    numbered("Pan.", 8);
    names.add("Tape Tspt?");
    names.add("(nil)");
    numbered("REC.", 8);
    numbered("SOLO.", 8);
    numbered("MUTE.", 8);
    // Seven and not eight, which makes the list end at row 49.
    numbered("SEL.", 7);
    return names;
}
} // namespace

TEST(NameTableTest, ControllerNamesRowByRow)
{
    const auto named = namedControllers();
    for (int row = 0; row < 128; ++row)
    {
        // Uses find because the map is const, and operator[] would add an empty entry for each
        // unnamed row.
        const auto it = named.find(row);
        EXPECT_EQ(juce::String(NameTables::controllerNames[(size_t)row]),
                  it != named.end() ? it->second : "--")
            << "row " << row;
    }
}

TEST(NameTableTest, ProToolsNamesRowByRow)
{
    const auto expected = proToolsNames();
    // Guards the expected list itself: a juce::StringArray gives an empty string past its end, so
    // a short list would show up as confusing name mismatches.
    ASSERT_EQ(expected.size(), 50);
    for (int row = 0; row < 50; ++row)
    {
        EXPECT_EQ(juce::String(NameTables::protoolsControlNames[(size_t)row]), expected[row])
            << "row " << row;
        // For a button the entry is the row, so the lookup must agree with the table on each of
        // the 50 rows.
        EXPECT_EQ(NameTables::proToolsName(ControlKind::Button, row), expected[row])
            << "row " << row;
    }
}

TEST(NameTableTest, ModelNames)
{
    EXPECT_STREQ(NameTables::modelNames[0], "Quilla 3 mini");
    EXPECT_STREQ(NameTables::modelNames[1], "Quilla 4 mini");
}

TEST(NameTableTest, ProToolsValuesOutsideTheTableAreNamedByTheirNumber)
{
    // 50 is the first value past the table. Its number serves as its name, and even -1 reads "-1"
    // instead of failing.
    for (const int value : {50, 127, 1000, -1})
        EXPECT_EQ(NameTables::proToolsName(ControlKind::Button, value), juce::String(value));
    // Pianos and pedals take value 0 whatever the entry.
    EXPECT_EQ(NameTables::proToolsName(ControlKind::Piano, 30), "Vol.1");
    // A fader uses the entry as it is, like a button: SOLO starts at row 27, so row 30 is SOLO.4.
    EXPECT_EQ(NameTables::proToolsName(ControlKind::Fader, 30), "SOLO.4");
}

TEST(NameTableTest, PitchNamesAreDashes)
{
    // Checked by the compiler, so the build breaks if the table stops being a compile-time
    // constant.
    static_assert(NameTables::pitchBendNames[127][0] == '-', "a constant table");
    for (int row = 0; row < 128; ++row)
    {
        EXPECT_STREQ(NameTables::pitchBendNames[(size_t)row], "--") << "row " << row;
        EXPECT_EQ(NameTables::valueName(userDefined, ControlKind::Button, row,
                                        MidiMessageKind::pitchBend),
                  "--")
            << "row " << row;
    }
}

TEST(NameTableTest, ValueBoxNames)
{
    struct Row
    {
        int mode, kind, entry, nibble;
        const char* name;
    };
    // Outside Pro Tools the nibble picks the table: entry 7 is "Volume*(GM)" with 11, "--" with 14
    // and empty with 9. Pianos and pedals get an empty name there, while in Pro Tools they read as
    // value 0. Past the end the modes differ too: entry 50 in Pro Tools gives "50", but entry 128
    // in Cubase gives an empty text.
    const Row rows[] = {
        {cubase, ControlKind::Button, 7, 11, "Volume*(GM)"},
        {cubase, ControlKind::Button, 7, 14, "--"},
        {userDefined, ControlKind::Button, 121, 11, "Reset All Contorllers(GM)"},
        {userDefined, ControlKind::Button, 3, 11, "--"},
        {0, ControlKind::JogWheel, 64, 11, "Hold Pedal #1*(GM)"},
        {10, ControlKind::Fader, 1, 11, "Modulation(GM)"},
        {cubase, ControlKind::Piano, 7, 11, ""},
        {cubase, ControlKind::PedalAndWheel, 7, 11, ""},
        // the table follows the mode, not the nibble, in Pro Tools
        {proTools, ControlKind::Button, 18, 11, "(nil)"},
        {proTools, ControlKind::Button, 0, 14, "Vol.1"},
        {proTools, ControlKind::Button, 50, 11, "50"},
        // entries and nibbles no table holds
        {cubase, ControlKind::Button, 7, 9, ""},
        {cubase, ControlKind::Button, 7, 0, ""},
        {cubase, ControlKind::Button, 128, 11, ""},
        {cubase, ControlKind::Button, -1, 14, ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(NameTables::valueName(r.mode, r.kind, r.entry, messageKindOfNibble(r.nibble)),
                  r.name)
            << "mode " << r.mode << " kind " << r.kind << " entry " << r.entry << " nibble "
            << r.nibble;
}
