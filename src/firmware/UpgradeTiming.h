// How long an upgrade gives the product, in one place for the wizard's steps and for
// plim upgrade: both pause as long after the upgrade-mode request and before the upgrade
// port is used, and wait for ports in the same rhythm. The wizard's own pauses around the
// end of an upload are here too.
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

/** The wizard's Upgrade once the upload has ended: pauses before the outcome is told, after
    the success box before the progress shows the upgrade done, before the step buttons are
    given back, and before the wizard is back at its start. */
inline constexpr int pausesAfterUpload = 16;
inline constexpr int pausesAfterSuccess = 12;
inline constexpr int pausesBeforeStepsReturn = 6;
inline constexpr int pausesBeforeStartOver = 12;

/** The wizard's port picker: pauses after Cancel before the picker closes. */
inline constexpr int pausesBeforePickerCloses = 6;
} // namespace korvo::UpgradeTiming
