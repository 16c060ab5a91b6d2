// Ctrl-C for commands that run until the user stops them: while an InterruptCatcher lives,
// an interrupt (SIGINT, and SIGTERM where there is one) does not end the program but sets
// a flag the command polls, so it can finish cleanly (close its ports, flush its output)
// and exit 0.
#pragma once

namespace plimcli
{
class InterruptCatcher
{
public:
    InterruptCatcher();
    /** Puts the system's previous handling back. */
    ~InterruptCatcher();

    /** Whether an interrupt came since this catcher was made. */
    bool interrupted() const;

    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;
};
} // namespace plimcli
