// Step 4 of the wizard in server mode: the catalogue, the version picker and the download.
#include "ui/upgrader/FirmwareUpgradeComponent.h"

#include "catalogue/FirmwareCatalogue.h"
#include "catalogue/FirmwareDownload.h"
#include "catalogue/FirmwareServer.h"
#include "ui/shared/UserDialogs.h"
#include "ui/upgrader/FirmwarePickers.h"
#include "ui/upgrader/FirmwareUpgrade.h"

namespace korvo
{

bool FirmwareUpgradeComponent::chooseVersion(FirmwareSelectComponent& picker)
{
    // An older version is installed only when asked twice: going back, the safe answer,
    // shows the picker again with the choice as it was.
    for (;;)
    {
        if (dialogs.runModalDialog(picker, DialogOptions::make("Firmware Version", this)) != 1)
            return false;
        if (!picker.isOlderChosen())
            return true;
        const auto& offered = picker.getCatalogue();
        const auto chosen = offered.getChild(picker.getSelectedIndex())["version"].toString();
        const auto newest =
            offered.getChild(FirmwareCatalogue::newestEntry(offered))["version"].toString();
        if (dialogs.askGoOnOrGoBack(MessageKind::warning, "Older Firmware",
                                    "V" + chosen + " is older than V" + newest +
                                        ", the newest firmware the server offers for your "
                                        "device. Install the older version anyway?",
                                    "Install V" + chosen, "Go Back"))
            return true;
    }
}

bool FirmwareUpgradeComponent::loadFromServer()
{
    firmwares = juce::ValueTree("firmwares");
    // A server address the program may not ask is the user's own setting: say so, then
    // go on with the file chooser.
    if (const auto problem = FirmwareServer::overrideProblem(); problem.isNotEmpty())
    {
        dialogs.showMessage(MessageKind::warning, "Firmware Server", problem);
        return false;
    }
    // An unreachable server or a bad catalogue leaves it empty and is said before the file
    // chooser follows; a server with nothing for this product leaves the choice to the file.
    if (const auto fetched = session.fetchServerImages(firmwares);
        fetched.failed() && fetched.getErrorMessage() != FirmwareCatalogue::Texts::noMatch)
    {
        dialogs.showMessage(MessageKind::warning, "Firmware Server",
                            FirmwareUpgrade::serverUnreachable(fetched.getErrorMessage()));
        return false;
    }
    if (firmwares.getNumChildren() == 0)
        return false;

    FirmwareSelectComponent picker(firmwares);
    if (!chooseVersion(picker))
        return true;

    // The image is read into the engine at once, so the downloaded file is not needed past
    // this step: it goes from the temporary folder when the step ends, however it ends.
    ScopedTempFile image;
    const Network::CancelToken cancel;
    downloadCancel = cancel;
    const auto loaded =
        session.loadServerImage(picker.getCatalogue(), picker.getSelectedIndex(), image, cancel);
    downloadCancel.reset();
    using Step = UpgradeSession::ServerImageStep;
    switch (loaded.step)
    {
    case Step::loaded:
        firmwareFile = image.getFile();
        break;
    case Step::cancelled: // a wizard closed during the download ends the step quietly
        return true;
    case Step::downloadFailed:
        dialogs.showMessage(MessageKind::error, "Firmware Download",
                            loaded.result.getErrorMessage());
        return true;
    case Step::loadFailed:
        firmwareFile = image.getFile();
        // One the product cannot take is refused here, not at the upload, and so is one
        // that is not the image the catalogue publishes (a download cut short).
        dialogs.showMessage(MessageKind::warning, "Load File", loaded.result.getErrorMessage());
        return true;
    }
    updateProgress(3);
    setStepEnabled(0, false);
    setStepEnabled(1, false);
    return true;
}

} // namespace korvo
