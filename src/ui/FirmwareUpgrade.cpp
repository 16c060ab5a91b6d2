// The hub warning, the wizard's dialog and the guard against closing during an upload.
#include "ui/FirmwareUpgrade.h"

#include "firmware/UpgraderTexts.h"
#include "firmware/UploadPacing.h"
#include "ui/FirmwareUpgradeComponent.h"
#include "ui/UpgradeHelpers.h"
#include "ui/UserDialogs.h"

#include <atomic>
#include <memory>

namespace korvo::FirmwareUpgrade
{
namespace
{
std::atomic<int> uploadsRunning{0};
}

int runWizardDialogModal(int pid, juce::Component* centreAround, bool showHubWarning,
                         bool useServer)
{
    bTest = false;
    // On macOS this is N for 10.N (and counts on past 10.15); on other systems it is the
    // value from which the upload paces its messages, so uploads there are paced too.
    _mac_major = macMajorForThisSystem();

    if (showHubWarning && !displayWarningAboutHUBs())
        return 0;

    auto wizard = std::make_unique<FirmwareUpgradeComponent>(pid, useServer);

    auto options = DialogOptions::make("Firmware Upgrade", centreAround);
    // An upload may not be cut short; a download is cancelled and the wizard closes.
    options.mayClose = [safe = juce::Component::SafePointer<FirmwareUpgradeComponent>(wizard.get())]
    {
        if (refuseToCloseWhileUploading())
            return false;
        if (safe != nullptr)
            safe->cancelDownload();
        return true;
    };
    const int result = UserDialogs::get().runModalDialog(*wizard, options);
    // Destroying the wizard sends the closing reset.
    wizard = nullptr;
    return result;
}

bool displayWarningAboutHUBs()
{
    return UserDialogs::get().askOkCancel(juce::MessageBoxIconType::InfoIcon,
                                          UpgraderTexts::hubWarningTitle,
                                          UpgraderTexts::hubWarning);
}

bool isUploadRunning()
{
    return uploadsRunning.load() > 0;
}

bool refuseToCloseWhileUploading()
{
    if (!isUploadRunning())
        return false;
    // Asynchronous, so the upload's own waits go on while the box is up.
    UserDialogs::get().showMessageAsync(juce::MessageBoxIconType::WarningIcon, uploadRunningTitle,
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
