// Quitting from inside a nested message loop, so that the program really ends.
//
// JUCE 7.0.5's Linux run loop keeps the callbacks it is calling in one list that every
// nested loop clears and fills again (InternalRunLoop::dispatchPendingEvents). When a quit
// is posted and handled inside a nested loop (a modal window, a wait of the upgrade) and a
// later nested look finds nothing pending, the outermost loop sees an empty list, believes
// nothing was handled and sleeps for the next event — and once the quit has been posted no
// message is posted any more, so under a session with no input it sleeps forever, with
// the quit already received. QuitWake keeps a pipe in the run loop that becomes readable
// at the quit and is never read: every look from then on finds an event, and the outermost
// loop sees its quit.
#pragma once

/** One per program, made on the message thread before anything may quit. */
class QuitWake
{
public:
    QuitWake();
    ~QuitWake();
    QuitWake(const QuitWake&) = delete;
    QuitWake& operator=(const QuitWake&) = delete;

    /** Asks the application to quit (JUCEApplicationBase::quit()) and keeps the run loop
        awake until it has. */
    void quit();

private:
    int readEnd = -1, writeEnd = -1;
};
