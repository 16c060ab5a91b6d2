// The names the editor shows for values: MIDI controller names, pitch-bend names,
// the controls of a Pro Tools HUI surface and the controller's model names, with
// the lookups that pick a name for an entry of the value box.
#pragma once

#include "model/ControlVocabulary.h"

#include <array>

namespace Defa
{
using NameTable = std::array<const char*, 128>;

/** Controller names by controller number; "--" where the standard names none. */
extern const NameTable _cc;
/** Pitch-bend names; empty rows until fillPitchNames() runs at start-up. */
extern NameTable _pitch;
/** The value-name tables by message-type position: control change, pitch bend. */
inline constexpr std::array<const NameTable*, 2> _NCPP{&_cc, &_pitch};

/** Pro Tools control names, the values a button can take in Pro Tools. */
extern const std::array<const char*, 50> protoolsControlNames;
/** Model names by model position. */
inline constexpr std::array<const char*, 2> _arrSerie{"Quilla 3 mini", "Quilla 4 mini"};

/** Fills the pitch-bend names ("--" in every row). */
void fillPitchNames();

/** Value of entry i in Pro Tools: i for buttons, jog-wheels and faders, 0 otherwise. */
int getValueHUI(int mode, int kind, int i);
/** Pro Tools name of entry i; a value the table lacks is named by its number. */
juce::String getNameHUI(int mode, int kind, int i);
/** Name of entry i of the value box for a control with that kind and status nibble. */
juce::String getName3(int mode, int kind, int i, int nibble);
int getButtonValue(int mode, int i);
/** Factory value of button i + 1 in a Mackie Control mode: User Defined takes it
    from the block, the workstation presets give 0. */
int getButtonValue2(int mode, int i);
} // namespace Defa
