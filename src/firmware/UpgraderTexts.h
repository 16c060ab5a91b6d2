// The firmware upgrader's own words to the user, in one place for every front end
// that runs an upgrade (the wizard's boxes, the command-line tool's messages).
#pragma once

#include "midi/MidiPorts.h"

#include <juce_core/juce_core.h>

namespace korvo::UpgraderTexts
{
inline const char* const hubWarningTitle = "Firmware Upgrader about to start";
inline const char* const hubWarning =
    "\n* IMPORTANT WARNING! *\n\nFAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR "
    "DEVICE!!\n\n- Connect ONLY the device you want to update\n- Make sure the power supply is "
    "connected (if any)\n- Connect device directly to computer (no hub)\n- Do not touch device "
    "during firmware update";

inline const char* const alreadyInUpgradeMode =
    "It looks like your device is already in firmware upgrade mode. \nPlease turn off and turn "
    "on the device and try again.";
inline const char* const noUpgradeModePort =
    "No product in firmware upgrade mode is connected: no \"Korvo firmware upgrade\" port "
    "was found.";
/** More than one product is connected; `ports` names one port of each. */
inline juce::String severalProducts(const juce::StringArray& ports)
{
    return "More than one product is connected (" + juce::String(ports.size()) + " found: \"" +
           ports.joinIntoString("\", \"") + "\"): connect only the device you want to update";
}
/** More than one device shows the port the user named or picked. */
inline juce::String severalDevicesShowing(int found, const juce::String& portName)
{
    return juce::String(found) + " devices show the port \"" + portName +
           "\": connect only the device you want to update.";
}
inline juce::String severalInUpgradeMode(int found)
{
    return "More than one product in firmware upgrade mode is connected (" + juce::String(found) +
           " found): connect only the device you want to rescue.";
}
/** The plim command that finishes an upgrade once the product shows only its upgrade ports:
    the rescue of `productName` with the image `imageOptions` names (`--file "x.bin"`,
    `--server`). */
inline juce::String rescueCommand(const juce::String& productName, const juce::String& imageOptions)
{
    return "plim upgrade --rescue --product \"" + productName + "\" " + imageOptions;
}
/** The product did not show its upgrade ports in time after the upgrade-mode request;
    `rescue` is the command that finishes the upgrade if it shows them later. */
inline juce::String upgradePortNotShown(const juce::String& rescue)
{
    return "The product did not show its \"Korvo firmware upgrade\" ports: it is not in firmware "
           "upgrade mode. If it shows them later, finish the upgrade with: " +
           rescue;
}
inline const char* const notUpgradeModePort =
    " is not a port of a product in firmware upgrade mode.";
inline const char* const notUpgradable = "This device is not able to be upgraded by this software.";
inline const char* const couldNotOpenInput = "Could not open the selected MIDI input device: ";
/** The upgrade port `portName` is there but did not open: the wizard's words, with the likely
    cause and what to do. */
inline juce::String couldNotOpenUpgradePort(const juce::String& portName)
{
    return couldNotOpenInput + portName + ". " + MidiPorts::portInUseAdvice;
}
inline const char* const wrongImage = "Not the matching firmware!";
inline const char* const notPublishedImage =
    "This is not the published firmware image: its SHA-256 checksum differs from the one "
    "published for it (a download cut short, or a changed file). It was not installed.";
inline const char* const upgraded = "Your firmware has been upgraded!";
/** The sentence after the upgrade's success that names what was installed: the version of
    an image from the server, or the name of an image from the disk (whose version only its
    name may tell). */
inline juce::String installedVersion(const juce::String& version)
{
    return "Version " + version + " is now installed.";
}
inline juce::String installedFile(const juce::String& fileName)
{
    return "The firmware from " + fileName + " is now installed.";
}
/** The computer could not be kept awake for the upload; `why` says what failed. */
inline juce::String maySleep(const juce::String& why)
{
    return "The computer may go to sleep during the upload (" + why +
           "): keep it awake until the upgrade is done.";
}
} // namespace korvo::UpgraderTexts
