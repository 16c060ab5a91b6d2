// Waiting without freezing the program. On the message thread a wait runs the message
// loop meanwhile: the product's replies, the progress shown and the windows all come
// through it. Off the message thread (plim's interrupt watcher, tests on worker threads)
// a wait sleeps. Every wait of the upload, the upgrade and the download decides here.
#pragma once

namespace MessageLoopWait
{

/** Whether the caller may run the message loop: it is on the message thread of a live
    message manager, and this build allows modal loops. */
bool canRunMessageLoop();

/** Waits `ms` milliseconds, running the message loop meanwhile where canRunMessageLoop(),
    sleeping elsewhere. False when the application is quitting (the wait ended early). */
bool wait(int ms);

/** Waits `ms` milliseconds whatever happens meanwhile: as wait(), and when the application
    starts quitting during the wait, which ends the message loop's wait at once, sleeps the
    rest. For pauses a device needs (a product restarting), which a quit does not shorten. */
void waitOut(int ms);

/** One short step of a wait that polls for something: handles what the message loop has
    pending where canRunMessageLoop(); sleeps 1 ms elsewhere or when the loop is quitting. */
void step();

} // namespace MessageLoopWait
