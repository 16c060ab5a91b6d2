// How fast the uploader feeds a device: a 1 ms pause before every second message.
// A device on a USB MIDI link drops messages that arrive faster than it drains its
// input, and a dropped nibble spoils a whole frame; the pause costs about a
// millisecond per two messages, so we keep it on every system where it is known
// to be needed or cannot be ruled out.
#pragma once

namespace korvo
{

/** macOS 10.N gives N (11 and later continue with 16, 17, ...). Pacing applies when it is
    `pacedFromMacMajor` or more. Other systems hold `pacedFromMacMajor`, so they are paced too. */
extern int _mac_major;

inline constexpr int pacedFromMacMajor = 15;

/** The value the upgrade wizard stores in `_mac_major` when it opens: the operating-system
    type code minus the macOS base code on macOS, `pacedFromMacMajor` elsewhere. */
int macMajorForThisSystem();

/** The pacing step taken before each message of an upload; one per upload, shared by all
    of its phases. */
class UploadPacer
{
public:
    void restart() noexcept
    {
        counter = 0;
        pauses = 0;
    }
    /** Sleeps 1 ms on every second call while `_mac_major` asks for pacing. */
    void step();
    /** Pauses taken since the last restart. */
    int getPauses() const noexcept { return pauses; }

private:
    int counter = 0;
    int pauses = 0;
};

} // namespace korvo
