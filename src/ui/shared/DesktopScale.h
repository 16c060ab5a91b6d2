// The scale the desktop asks programs to draw at, where JUCE does not find it itself.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace DesktopScale
{
/** The value of `Xft.dpi` in the X resources `resources` (the text `xrdb -query` prints:
    one "name: value" a line, "!" starting a comment). "Xft*dpi" counts too; the last
    line that names it wins, as in the resource database. Nothing when it is not there or
    is not a number above zero. */
std::optional<double> parseXftDpi(const juce::String& resources);

/** The drawing scale for a resolution of `dpi`: 96 dots per inch draw at 1x, 192 at 2x.
    Never below 1 (a desktop that asks for less is drawn at 1x, the size the editor is made
    for) nor above 4. */
double scaleForDpi(double dpi);

/** Where the desktop gives its scale only as `Xft.dpi` (the X resources, as KDE and `xrdb`
    users set it), makes every window of the program draw at that scale
    (juce::Desktop::setGlobalScaleFactor). A scale the desktop already gave through
    XSETTINGS (Gdk/WindowScalingFactor) or one JUCE found otherwise (GNOME's settings, a
    screen of many dots per inch) wins: then nothing changes. Call it once at start, on the
    message thread, before the first window is made. Does nothing elsewhere than on X11.
    Returns the scale it set, or 1 when it left JUCE's alone. */
double followXftDpi();
} // namespace DesktopScale
