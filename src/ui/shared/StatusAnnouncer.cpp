/*
 * Restarts one timer at each change and announces the latest text when it fires.
 */
#include "ui/shared/StatusAnnouncer.h"

StatusAnnouncer::StatusAnnouncer(UserDialogs& dialogsToUse, int settleTime)
    : dialogs(dialogsToUse), settleMs(settleTime)
{
}

StatusAnnouncer::~StatusAnnouncer()
{
    stopTimer();
}

void StatusAnnouncer::statusChanged(const juce::String& text)
{
    pending = text;
    startTimer(settleMs);
}

void StatusAnnouncer::timerCallback()
{
    // A JUCE timer repeats until stopped, and one firing is enough.
    stopTimer();
    if (pending == lastSaid)
        return;
    lastSaid = pending;
    dialogs.announce(lastSaid);
}
