// Tells screen readers what a status line says, once it has settled. A burst of changes
// (a joystick swept through its values, a run of notes played) is said once, as it ended,
// rather than queued one after another for minutes; a text is never said twice in a row.
#pragma once

#include "ui/shared/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

class StatusAnnouncer final : private juce::Timer
{
public:
    /** How long a status must stand unchanged before it is said. */
    static constexpr int defaultSettleMs = 400;

    /** Says the statuses through `dialogs`, which must outlive it. */
    explicit StatusAnnouncer(UserDialogs& dialogs, int settleMs = defaultSettleMs);
    ~StatusAnnouncer() override;

    /** The line says `text` now: it is said once it has stood for the settling time,
        unless it is what was said last. */
    void statusChanged(const juce::String& text);

private:
    void timerCallback() override;

    UserDialogs& dialogs;
    const int settleMs;
    juce::String pending;
    juce::String lastSaid;

    JUCE_DECLARE_NON_COPYABLE(StatusAnnouncer)
};
