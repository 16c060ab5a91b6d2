// Whether the uploader paces its messages on this system: a 1 ms pause before every
// second message (midi/PacedSender.h), kept on every system where it is known to be
// needed or cannot be ruled out. Older macOS versions pace in their driver.
#pragma once

namespace korvo
{

/** macOS 10.N gives N (11 and later continue with 16, 17, ...). Pacing applies when it is
    `pacedFromMacMajor` or more. Other systems hold `pacedFromMacMajor`, so they are paced too.
    Written only by the wizard's opening; the wizard passes what it means to its session. */
extern int _mac_major;

inline constexpr int pacedFromMacMajor = 15;

/** The value the upgrade wizard stores in `_mac_major` when it opens: the operating-system
    type code minus the macOS base code on macOS, `pacedFromMacMajor` elsewhere. */
int macMajorForThisSystem();

/** Whether an upload on a system of `macMajor` pauses 1 ms on every second message. */
inline constexpr bool pacesUploads(int macMajor) noexcept
{
    return macMajor >= pacedFromMacMajor;
}

} // namespace korvo
