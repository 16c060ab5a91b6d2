// The editor window's zoom: its steps, the keys that move between them, and the rule that
// keeps the zoomed window on the screen.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace WindowZoom
{
/** The zoom steps the user can choose, in percent of the window's own size. */
inline constexpr std::array<int, 4> steps{100, 125, 150, 200};
inline constexpr int defaultPercent = 100;
/** The least a window is shrunk to when even 100 % does not fit its screen: below this the
    text cannot be read, and the window is left larger than the screen instead. */
inline constexpr float smallestFitScale = 0.5f;

/** A stored or requested zoom as one of the steps: a value that is not a step (an old or
    edited settings file) gives the default. */
int toStep(int percent);
/** The next step up or down from `percent` (itself a step); the same at either end. */
int stepAbove(int percent);
int stepBelow(int percent);

/** What a key does to the zoom: Ctrl+= (or Ctrl++, keypad +) zooms in, Ctrl+- (keypad -)
    zooms out, Ctrl+0 goes back to 100 %. The new zoom, or nothing for any other key. */
std::optional<int> percentAfterKey(const juce::KeyPress& key, int percent);

/** The scale the window is drawn at for the chosen zoom: the chosen step when the zoomed
    window (`contentSize` at 100 %, plus the window's `frame`: title bar and borders, which
    the zoom does not change) fits into `userArea`; otherwise the largest step below it
    that fits; when not even 100 % fits, the largest scale that does, down to
    smallestFitScale. All sizes in the same units as `userArea`. */
float fittingScale(int chosenPercent, juce::Point<int> contentSize, juce::BorderSize<int> frame,
                   juce::Rectangle<int> userArea);

/** Whether a right-click on `clicked` opens the zoom menu: anywhere on the window's
    background, the picture's and the labels included, but not on a control (a button or a
    box, or a part of one), which has its own use for the click. */
bool rightClickOpensMenu(const juce::Component& clicked);

/** Where a window whose outer bounds (frame included) are `outer` goes so that it lies in
    `userArea` as far as it can, its title bar first: a window wider or taller than the area
    is put against its left or top edge. */
juce::Rectangle<int> keptOnScreen(juce::Rectangle<int> outer, juce::Rectangle<int> userArea);

/** The title bar and borders the system adds around a window with a native title bar, in
    the desktop's units: as the window's `peer` knows them, or a generous guess (a title bar
    as tall as the tallest desktops draw it, thin borders) before the window manager has
    framed it. */
juce::BorderSize<int> frameOf(const juce::ComponentPeer* peer);

/** Moves a window with a native title bar, not yet shown, so that its frame lies on the
    screen it is on, its title bar first. JUCE keeps only the window's content on the
    screen, so a window centred on a small screen had its bottom edge below the screen by
    the height of its title bar. */
void keepFrameOnScreen(juce::Component& window);
} // namespace WindowZoom
