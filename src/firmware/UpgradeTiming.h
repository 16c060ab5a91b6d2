// How long an upgrade gives the product, in one place for the wizard's steps and for
// plim upgrade: both pause as long after the upgrade-mode request and before the upgrade
// port is used, and wait for ports in the same rhythm.
#pragma once

namespace korvo::UpgradeTiming
{
/** The length of one pause: the steps count their waits in pauses (20 make a second). */
inline constexpr int pauseMs = 50;

/** After the upgrade-mode request (the wizard's Erase): the product restarts in upgrade
    mode and shows its new ports. */
inline constexpr int pausesAfterRequest = 28;
/** Before the upgrade port is looked at and opened (the wizard's Activate). */
inline constexpr int pausesBeforeUpgradePort = 10;

/** Waiting for ports that are not there yet (the wizard's Connect): this many looks, with
    this many pauses between two looks. */
inline constexpr int portLooks = 5;
inline constexpr int pausesBetweenLooks = 20;
} // namespace korvo::UpgradeTiming
