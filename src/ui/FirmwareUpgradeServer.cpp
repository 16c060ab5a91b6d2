// Step 4 of the wizard in server mode: the catalogue, the version picker and the download.
#include "ui/FirmwareUpgradeComponent.h"

#include "catalogue/FirmwareDownload.h"
#include "ui/FirmwarePickers.h"
#include "ui/UserDialogs.h"

namespace korvo
{

bool FirmwareUpgradeComponent::loadFromServer()
{
    firmwares = juce::ValueTree("firmwares");
    // An unreachable server or a bad catalogue leaves it empty; the file chooser follows,
    // without a word about why.
    Product::fetchAvailableFirmwares(static_cast<int>(product), firmwares);
    if (firmwares.getNumChildren() == 0)
        return false;

    FirmwareSelectComponent picker(firmwares);
    DialogOptions options;
    options.title = "Firmware Version";
    options.centreAround = this;
    options.escapeCloses = true;
    options.nativeTitleBar = true;
    options.resizable = false;
    if (UserDialogs::get().runModalDialog(picker, options) != 1)
        return true;

    // The image is read into the engine at once, so the downloaded file is not needed past
    // this step: it goes from the temporary folder when the step ends, however it ends.
    ScopedTempFile image;
    const auto result = FirmwareDownload::download(picker.getDownloadUrl(), image);
    if (result.failed())
    {
        UserDialogs::get().showMessage(juce::MessageBoxIconType::WarningIcon, "Firmware Download",
                                       result.getErrorMessage());
        return true;
    }

    firmwareFile = image.getFile();
    session.loadImage(firmwareFile);
    updateProgress(3);
    setStepEnabled(0, false);
    setStepEnabled(1, false);
    return true;
}

} // namespace korvo
