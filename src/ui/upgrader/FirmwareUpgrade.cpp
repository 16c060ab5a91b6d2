// The hub warning, the wizard's dialog and the guard against closing during an upload.
#include "ui/upgrader/FirmwareUpgrade.h"

#include "firmware/UpgraderTexts.h"
#include "ui/shared/UserDialogs.h"
#include "ui/upgrader/FirmwareUpgradeComponent.h"

#include <atomic>
#include <memory>

namespace korvo::FirmwareUpgrade
{
namespace
{
std::atomic<int> uploadsRunning{0};
}

int runWizardDialogModal(MidiPorts::Backend& ports, UserDialogs& dialogs, int pid,
                         juce::Component* centreAround, bool showHubWarning, bool useServer)
{
    if (showHubWarning && !displayWarningAboutHUBs(dialogs))
        return 0;

    auto wizard = std::make_unique<FirmwareUpgradeComponent>(ports, dialogs, pid, useServer);

    auto options = DialogOptions::make("Firmware Upgrade", centreAround);
    // An upload may not be cut short; a download is cancelled and the wizard closes.
    options.mayClose =
        [&dialogs, safe = juce::Component::SafePointer<FirmwareUpgradeComponent>(wizard.get())]
    {
        if (refuseToCloseWhileUploading(dialogs))
            return false;
        if (safe != nullptr)
            safe->cancelDownload();
        return true;
    };
    const int result = dialogs.runModalDialog(*wizard, options);
    // Destroying the wizard sends the closing reset.
    wizard = nullptr;
    return result;
}

bool displayWarningAboutHUBs(UserDialogs& dialogs)
{
    return dialogs.askOkCancel(juce::MessageBoxIconType::InfoIcon, UpgraderTexts::hubWarningTitle,
                               UpgraderTexts::hubWarning);
}

bool isUploadRunning()
{
    return uploadsRunning.load() > 0;
}

bool refuseToCloseWhileUploading(UserDialogs& dialogs)
{
    if (!isUploadRunning())
        return false;
    // Asynchronous, so the upload's own waits go on while the box is up.
    dialogs.showMessageAsync(juce::MessageBoxIconType::WarningIcon, uploadRunningTitle,
                             uploadRunningText);
    return true;
}

ScopedUploadRunning::ScopedUploadRunning()
{
    ++uploadsRunning;
}

ScopedUploadRunning::~ScopedUploadRunning()
{
    --uploadsRunning;
}

} // namespace korvo::FirmwareUpgrade
