// The end of the user's session on Windows (log-off, shut-down, restart). There it comes to
// the program's windows, not as a signal: the main window answers it here, ahead of JUCE,
// which would ask whether to quit with unsaved changes. On other systems SIGTERM and SIGHUP
// say it, and SignalWatch takes them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace SessionEnd
{
/** While `window` is on the desktop, the session's end calls `endRun` on the message
    thread: true lets the session end (the program quits), false holds it, and Windows
    shows `whyHeld` to the user meanwhile; the hold ends with the window. When the session
    then really ends, Windows ends the process as soon as the window has answered, maybe
    before the quit has run: `keepWhatMatters` is called first, to store what the quit
    would have stored. Does nothing on other systems. */
void answerWith(juce::Component& window, std::function<bool()> endRun,
                std::function<void()> keepWhatMatters, const juce::String& whyHeld);
} // namespace SessionEnd
