// Opening the firmware upgrade wizard from the editor: the warning about hubs, then the
// wizard in a modal dialog. Also the question the main window and the application ask
// before they close: is an upload running? Closing then would end the upload half-way and
// can leave the product without firmware, so every way out is refused until it ends.
#pragma once

#include "midi/MidiPorts.h"
#include "ui/shared/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::FirmwareUpgrade
{

/** Shows the hub warning (when asked), then the wizard for product `pid` in a modal dialog
    centred around `centreAround`, speaking through `ports` and asking through `dialogs`.
    The wizard opens with test mode off and this system's pacing. 0 when the warning was
    declined, else the dialog's result (0 once it is closed). */
int runWizardDialogModal(MidiPorts::Backend& ports, UserDialogs& dialogs, int pid,
                         juce::Component* centreAround, bool showHubWarning, bool useServer);

/** The OK/Cancel warning shown before the wizard opens; true for OK. */
bool displayWarningAboutHUBs(UserDialogs& dialogs);

/** Whether a firmware upload is running in this process. */
bool isUploadRunning();

/** When an upload is running: tells the user the window cannot close yet and returns true.
    Otherwise returns false at once. Every close and quit request asks this first. */
bool refuseToCloseWhileUploading(UserDialogs& dialogs);

/** Marks an upload as running for as long as it lives. */
class ScopedUploadRunning
{
public:
    ScopedUploadRunning();
    ~ScopedUploadRunning();

    ScopedUploadRunning(const ScopedUploadRunning&) = delete;
    ScopedUploadRunning& operator=(const ScopedUploadRunning&) = delete;
};

inline const char* const uploadRunningTitle = "Firmware Upgrade";
inline const char* const uploadRunningText =
    "The firmware upload is still running.\nPlease wait until it has finished: stopping it "
    "now could leave your device without firmware.";

} // namespace korvo::FirmwareUpgrade
