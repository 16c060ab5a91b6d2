// The step table, base title and help texts of the firmware upgrade wizard.
#include "ui/upgrader/UpgradeHelpers.h"

#include "ui/shared/MakerInfo.h"

namespace korvo
{

// Supplies the wizard's wording from functions that keep no state. Captions and descriptions are
// looked up by a step index and by whether the image comes from the server, and descriptions quote
// the caption from the same lookup, so text and button agree. The device-name help is picked at
// compile time through JUCE's platform macros, whereas the setup command depends on a system
// version passed in at run time.
juce::String baseWindowTitle(bool testMode)
{
    return testMode ? "Firmware Upgrade." : "Firmware Upgrade";
}

namespace UpgradeHelpers
{

// Steps count from 0 here but from 1 in messages to the user: index 2, "Activate", is the "Step 3"
// of the warning in openUpgradePort(). `useServer` makes a difference to index 3 alone.
juce::String buttonNameForStep(int step, bool useServer)
{
    switch (step)
    {
    case 0:
        return "Connect";
    case 1:
        return "Erase";
    case 2:
        return "Activate";
    case 3:
        return useServer ? "Select Version" : "Load File";
    case 4:
        return "Upgrade";
    default:
        return "Invalid Step";
    }
}

juce::String descriptionForStep(int step, bool useServer)
{
    // For an index outside the table this holds "Invalid Step", which the default case below drops
    // in favour of an empty text.
    const auto name = buttonNameForStep(step, useServer);
    switch (step)
    {
    case 0:
        return "Please connect your Korvo device and click \"" + name +
               "\" button to create the connection.";
    case 1:
        return "Click \"" + name + "\" button to enter into \"Firmware upgrade mode\".";
    case 2:
        return "Click \"" + name + "\" button to activate the \"Firmware upgrade mode\".";
    case 3:
        // This text spells the caption out instead of using `name`, so a new caption in
        // buttonNameForStep() has to be repeated here.
        if (useServer)
            return "Click \"Select Version\", the process will automatically search for the "
                   "most up to date firmware for your device at our website.";
        return "Download the latest firmware on \"" + MakerInfo::webAddress() +
               "\", then click the \"Load File\" button to browse the firmware file.";
    case 4:
        return "Click \"" + name + "\" to start the file upload process.";
    default:
        return {};
    }
}

// The limit is macOS 10.15, which moved Apple's own applications under /System: 14 gives the
// /Applications path, 15 and 16 (macOS 11) the /System one.
juce::String audioMidiSetupCommand(int macMajor)
{
    // The backslashes keep the blanks of the application's name inside one argument.
    if (macMajor >= 15)
        return "open /System/Applications/Utilities/Audio\\ MIDI\\ Setup.app";
    return "open /Applications/Utilities/Audio\\ MIDI\\ Setup.app";
}

bool hasAudioMidiSetup()
{
#if JUCE_MAC
    return true;
#else
    return false;
#endif
}

juce::String audioMidiSetupHelp()
{
    return "After \"Audio MIDI Setup\" opened.\n\n1. Check \"Show MIDI Window\" \non \"Window\" "
           "pull-down menu, \nat the top task-bar.\n\n2. Turn off your device, drag \nthe "
           "sroll-bar to find out your device, \nand select it.\n\n3. Click \"Remove "
           "Device\".\n\nThen turn on your device. \nThe displaying name of your device \nwill "
           "be updated!";
}

juce::String linuxDeviceNameHelp()
{
    return "The names of MIDI devices come from the system's MIDI driver.\n\n1. To see the "
           "names your devices have now, \nrun \"aconnect -l\" or \"amidi -l\" \nin a "
           "terminal.\n\n2. Unplug your device, wait a few seconds \nand plug it in again. "
           "\nThe system then reads its name anew.\n\n3. Close and reopen this window "
           "\nso that the lists show the new name.";
}

juce::String windowsDeviceNameHelp()
{
    return "The names of MIDI devices come from the device driver.\n\n1. Open the Device "
           "Manager \nand look under \"Sound, video and game controllers\".\n\n2. Unplug your "
           "device, wait a few seconds \nand plug it in again. \nThe system then reads its "
           "name anew.\n\n3. Close and reopen this window \nso that the lists show the new "
           "name.";
}

// The Linux text is also the fallback for a target that is neither macOS nor Windows.
juce::String deviceNameHelpForThisSystem()
{
#if JUCE_MAC
    return audioMidiSetupHelp();
#elif JUCE_WINDOWS
    return windowsDeviceNameHelp();
#else
    return linuxDeviceNameHelp();
#endif
}

} // namespace UpgradeHelpers
} // namespace korvo
