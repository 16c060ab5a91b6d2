// The keys the editor answers, as its manual page and the README list them. The editor's
// windows handle them in their keyPressed(); this table is what the user is told.
#pragma once

#include <array>

namespace EditorKeys
{
// One row of the table, filled by position: name, alternative, effect. The three members share a
// type, so a row with two texts swapped still compiles and simply reads wrong. Plain pointers to
// string literals let the whole table be constexpr.
struct Key
{
    // The key as the user reads it, with modifiers joined by "+", as in "Ctrl+Shift+Z". It does
    // not identify a row: "Return" stands twice, once for the editor and its dialogs and once for
    // the firmware upgrader, so a search by name would stop at the first.
    const char* name;
    /** A second key that does the same; empty for none. */
    const char* alternative;
    /** What it does, as a sentence. */
    const char* effect;
};

// The size must follow the rows: one row too many does not compile, but a size larger than the
// rows does, and leaves a last Key whose pointers are null instead of empty strings. Neighbouring
// literals in a row join into one text, so each piece that is continued ends in its own space;
// without it two words run together.
inline constexpr std::array<Key, 16> keys{{
    {"R", "", "Reset the current mode's mapping to its defaults."},
    {"F1", "", "Show the About box, as a click on the maker's logo does."},
    {"Tab", "",
     "Move the keyboard focus on: the picture's controls (joystick up, left, centre, right and "
     "down, the Sustain and Arpeggio buttons, the keys), the boxes shown for the selected "
     "control (none while no control is selected), the command buttons from Firmware Upgrade "
     "to Save File, the model box, then round again. A blue ring marks the part that has the "
     "focus (on the joystick, a black one edged in white). At start joystick up has it; back "
     "from a dialog, the part that had it before."},
    {"Shift+Tab", "", "Move the keyboard focus back."},
    {"Return", "Space",
     "On a control of the picture: select it, as a click does. On a button: press it. On a box "
     "of the editor: open its list (in the list, choose the highlighted entry). In a dialog "
     "(Connect, the firmware upgrader's pickers, whose box has the focus first): Return presses "
     "OK or Connect, unless a button has the focus."},
    {"Down", "Right",
     "In a box: choose the next entry, an edit like a choice from the list (Ctrl+Z takes it "
     "back). Down in an open list highlights the next entry."},
    {"Up", "Left",
     "In a box: choose the entry before. Up in an open list highlights the entry before."},
    {"Escape", "",
     "Close a box's open list, and nothing else. Otherwise close the dialog in front, as Cancel "
     "does, or quit, asking first when the mapping has changes that were neither sent nor "
     "saved."},
    {"Ctrl+Z", "",
     "Undo the last change of the mapping (a box choice, R, Load File). The last 100 changes "
     "of the run are kept; sending is never undone. The model and the port stay those of the "
     "controller in use."},
    {"Ctrl+Shift+Z", "Ctrl+Y", "Redo the last change that was undone."},
    {"M", "",
     "In the firmware upgrader: choose the image from a file instead of the firmware server, "
     "or back."},
    {"T", "", "In the firmware upgrader: accept any MIDI port (test mode), or no longer."},
    {"Return", "Space",
     "In the firmware upgrader: run the step whose button has the focus. The focus starts on "
     "Connect and moves on to the next step after each one."},
    {"Ctrl+=", "Ctrl++",
     "Zoom the editor window in, one step of 100, 125, 150 and 200 %, as far as the screen has "
     "room for it; a step it has no room for is not taken, and the status line says so. The "
     "zoom is kept for the next start."},
    {"Ctrl+-", "", "Zoom the editor window out one step."},
    {"Ctrl+0", "", "Zoom the editor window back to 100 %."},
}};
} // namespace EditorKeys
