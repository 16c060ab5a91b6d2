// The keys the editor answers, as its manual page and the README list them. The editor's
// windows handle them in their keyPressed(); this table is what the user is told.
#pragma once

#include <array>

namespace EditorKeys
{
struct Key
{
    const char* name;
    /** A second key that does the same; empty for none. */
    const char* alternative;
    /** What it does, as a sentence. */
    const char* effect;
};

inline constexpr std::array<Key, 10> keys{{
    {"R", "", "Reset the current mode's mapping to its defaults."},
    {"F1", "", "Show the About box, as a click on the maker's logo does."},
    {"Escape", "",
     "Quit, asking first when the mapping has changes that were neither sent nor saved."},
    {"Ctrl+Z", "",
     "Undo the last change of the mapping (a box choice, R, Load File). The last 100 changes "
     "of the run are kept; sending is never undone. The model and the port stay those of the "
     "controller in use."},
    {"Ctrl+Shift+Z", "Ctrl+Y", "Redo the last change that was undone."},
    {"M", "",
     "In the firmware upgrader: choose the image from a file instead of the firmware server, "
     "or back."},
    {"T", "", "In the firmware upgrader: accept any MIDI port (test mode), or no longer."},
    {"Ctrl+=", "Ctrl++",
     "Zoom the editor window in, one step of 100, 125, 150 and 200 %, as far as the screen has "
     "room for it. The zoom is kept for the next start."},
    {"Ctrl+-", "", "Zoom the editor window out one step."},
    {"Ctrl+0", "", "Zoom the editor window back to 100 %."},
}};
} // namespace EditorKeys
