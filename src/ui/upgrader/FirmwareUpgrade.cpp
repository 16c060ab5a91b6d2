// The hub warning, the wizard's dialog and the guard against closing during an upload.
#include "ui/upgrader/FirmwareUpgrade.h"

#include "firmware/UpgraderTexts.h"
#include "ui/shared/UserDialogs.h"
#include "ui/upgrader/FirmwareUpgradeComponent.h"

#include <memory>

namespace korvo::FirmwareUpgrade
{
int runWizardDialogModal(MidiPorts::Backend& ports, UserDialogs& dialogs, int pid,
                         juce::Component* centreAround, bool showHubWarning, bool useServer,
                         juce::Component::SafePointer<FirmwareUpgradeComponent>* shownWizard)
{
    if (showHubWarning && !displayWarningAboutHUBs(dialogs))
        return 0;

    auto wizard = std::make_unique<FirmwareUpgradeComponent>(ports, dialogs, pid, useServer);

    auto options = DialogOptions::make("Firmware Upgrade", centreAround);
    // An upload may not be cut short; a download is cancelled, a product asked into upgrade
    // mode is waited for, and the wizard closes.
    options.mayClose = [safe = juce::Component::SafePointer<FirmwareUpgradeComponent>(wizard.get())]
    { return safe == nullptr || safe->allowClosing(); };
    if (shownWizard != nullptr)
        *shownWizard = wizard.get();
    const int result = dialogs.runModalDialog(*wizard, options);
    if (shownWizard != nullptr)
        *shownWizard = nullptr;
    // Destroying the wizard sends the closing reset.
    wizard = nullptr;
    return result;
}

bool displayWarningAboutHUBs(UserDialogs& dialogs)
{
    // The box keeps the information symbol it has always had: its text does the warning.
    return dialogs.askOkCancel(MessageKind::information, UpgraderTexts::hubWarningTitle,
                               UpgraderTexts::hubWarning);
}

} // namespace korvo::FirmwareUpgrade
