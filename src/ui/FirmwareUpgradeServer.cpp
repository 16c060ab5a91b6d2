// Step 4 of the wizard in server mode: the catalogue, the version picker and the download.
#include "ui/FirmwareUpgradeComponent.h"

#include "ui/FirmwarePickers.h"
#include "ui/UserDialogs.h"

namespace korvo
{

bool FirmwareUpgradeComponent::loadFromServer()
{
    firmwares = juce::ValueTree("firmwares");
    // An unreachable server or a bad catalogue leaves it empty; the file chooser follows.
    // (the catalogue fetch joins here once the firmware server code is merged)
    if (firmwares.getNumChildren() == 0)
        return false;

    FirmwareSelectComponent picker(firmwares);
    DialogOptions options;
    options.title = "Firmware Version";
    options.centreAround = this;
    if (UserDialogs::get().runModalDialog(picker, options) != 1)
        return true;

    // PENDING: download with the firmware server's download
    juce::ignoreUnused(picker);
    return true;
}

} // namespace korvo
