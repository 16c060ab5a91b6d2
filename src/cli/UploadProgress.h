// Shows a firmware upload as it runs: on a terminal one live line with a bar,
// the percentage and the phase; otherwise (a log file, a pipe) plain lines, one
// per phase and one for every tenth of the image written.
#pragma once

#include "firmware/UploadEngine.h"

namespace Cli
{
class UploadProgress : public korvo::UploadOwner
{
public:
    explicit UploadProgress(bool onTerminal);

    void setHeading(const juce::String& text) override;
    void setPartialProgress(int done, int total) override;

    /** Ends the live line, so that what follows starts on a line of its own. */
    void finish();

    /** "[##########----------]  50%" for the given share (0..100). */
    static juce::String bar(int percent, int width = 30);

private:
    void redraw();

    const bool terminal;
    juce::String heading;
    int percent = 0;
    int lastPrintedTenth = -1;
    bool lineOpen = false;
};
} // namespace Cli
