/*
 * Turns upload callbacks into console output. Both setters store their value first and then redraw
 * the live line or print a plain one, as fixed at construction. On a terminal, finish() has to
 * follow the last callback, because redraw() leaves its line without an end.
 */
#include "cli/UploadProgress.h"

#include "cli/Console.h"

namespace Cli
{
UploadProgress::UploadProgress(bool onTerminal) : terminal(onTerminal) {}

void UploadProgress::setHeading(const juce::String& text)
{
    heading = text;
    if (terminal)
        redraw();
    else
        Console::out(text + "\n");
}

void UploadProgress::setPartialProgress(int done, int total)
{
    // The 64-bit product keeps done * 100 from overflowing once done passes 21,474,836.
    percent =
        total > 0 ? juce::jlimit(0, 100, static_cast<int>((juce::int64)done * 100 / total)) : 0;
    if (terminal)
    {
        redraw();
        return;
    }
    const int tenth = percent / 10;
    // Going from 31 to 39 prints nothing, 40 prints again; starting at -1 lets 0% print too.
    if (tenth != lastPrintedTenth)
    {
        lastPrintedTenth = tenth;
        Console::out("progress " + juce::String(percent) + "%\n");
    }
}

void UploadProgress::finish()
{
    if (lineOpen)
        Console::out("\n");
    lineOpen = false;
}

juce::String UploadProgress::bar(int share, int width)
{
    // Rounds down: at width 30, 50 fills 15 places and 99 fills 29, so only 100 gives a full bar.
    const int filled = width * juce::jlimit(0, 100, share) / 100;
    return "[" + juce::String::repeatedString("#", filled) +
           juce::String::repeatedString("-", width - filled) + "] " +
           juce::String(share).paddedLeft(' ', 3) + "%";
}

void UploadProgress::redraw()
{
    // "\r" returns to the start of the line; the trailing blanks wipe a longer heading.
    Console::out("\r" + bar(percent) + "  " + heading.paddedRight(' ', 16));
    lineOpen = true;
}
} // namespace Cli
