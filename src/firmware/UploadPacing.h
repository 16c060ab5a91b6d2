// Whether the uploader paces its messages on this system: a 1 ms pause before every
// second message (midi/PacedSender.h), kept on every system where it is known to be
// needed or cannot be ruled out. Older macOS versions pace in their driver.
#pragma once

namespace korvo
{

/** Pacing applies from macOS 10.15 on (11 and later continue with 16, 17, ...). */
inline constexpr int pacedFromMacMajor = 15;

/** The system's version as the upgrader counts it: on macOS 10.N it is N (the
    operating-system type code minus the macOS base code), elsewhere `pacedFromMacMajor`, so
    that uploads there are paced too. The wizard and plim upgrade are handed this value. */
int macMajorForThisSystem();

/** Whether an upload on a system of `macMajor` pauses 1 ms on every second message. */
inline constexpr bool pacesUploads(int macMajor) noexcept
{
    return macMajor >= pacedFromMacMajor;
}

} // namespace korvo
