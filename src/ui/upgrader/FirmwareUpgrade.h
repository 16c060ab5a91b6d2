// Opening the firmware upgrade wizard from the editor: the warning about hubs, then the
// wizard in a modal dialog, which refuses to close while the wizard uploads (closing then
// would end the upload half-way and can leave the product without firmware).
#pragma once

#include "midi/MidiPorts.h"
#include "ui/shared/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{
class FirmwareUpgradeComponent;
}

namespace korvo::FirmwareUpgrade
{

/** Shows the hub warning (when asked), then the wizard for product `pid` in a modal dialog
    centred around `centreAround`, speaking through `ports` and asking through `dialogs`.
    The wizard opens with test mode off and this system's pacing. 0 when the warning was
    declined, else the dialog's result (0 once it is closed). While the wizard is shown,
    `shownWizard` (when given) points to it, so that its opener can ask whether it uploads. */
int runWizardDialogModal(
    MidiPorts::Backend& ports, UserDialogs& dialogs, int pid, juce::Component* centreAround,
    bool showHubWarning, bool useServer,
    juce::Component::SafePointer<FirmwareUpgradeComponent>* shownWizard = nullptr);

/** The OK/Cancel warning shown before the wizard opens; true for OK. */
bool displayWarningAboutHUBs(UserDialogs& dialogs);

inline const char* const uploadRunningTitle = "Firmware Upgrade";
inline const char* const uploadRunningText =
    "The firmware upload is still running.\nPlease wait until it has finished: stopping it "
    "now could leave your device without firmware.";
/** Said under a failed upload: the product may be left without firmware, and the wizard's
    Connect takes it from wherever it is (back to normal, or still in upgrade mode). */
inline const char* const finishAfterFailedUpload =
    "Your firmware has not been upgraded. To finish the upgrade, leave the device connected "
    "and click Connect again: the wizard finds it whether it has restarted normally or is "
    "still in firmware upgrade mode.";
/** Said before the file chooser when the firmware server could not be asked; `why` is the
    failure as the catalogue reports it. */
inline juce::String serverUnreachable(const juce::String& why)
{
    const bool ended = juce::String(".!?").containsChar(why.trimEnd().getLastCharacter());
    return why.trimEnd() + (ended ? "" : ".") +
           "\n\nCheck the computer's network connection and try again later, or choose a "
           "firmware file you have downloaded: the file chooser opens next.";
}

} // namespace korvo::FirmwareUpgrade
