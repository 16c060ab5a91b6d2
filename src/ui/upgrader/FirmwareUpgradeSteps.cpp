// The five steps of the firmware upgrade wizard: Connect picks the product's port, Erase
// switches the product into upgrade mode, Activate opens the port it shows there, step 4
// obtains the image (from the server or a file) and Upgrade uploads it.
#include "ui/upgrader/FirmwareUpgradeComponent.h"

#include "catalogue/PortNames.h"
#include "firmware/UpgraderTexts.h"
#include "ui/shared/UserDialogs.h"
#include "ui/upgrader/FirmwarePickers.h"
#include "ui/upgrader/FirmwareUpgrade.h"
#include "ui/upgrader/UpgradeHelpers.h"

namespace korvo
{
namespace
{
void informationBox(UserDialogs& dialogs, const juce::String& title, const juce::String& text)
{
    dialogs.showMessage(MessageKind::information, title, text);
}

void warningBox(UserDialogs& dialogs, const juce::String& title, const juce::String& text)
{
    dialogs.showMessage(MessageKind::warning, title, text);
}

void errorBox(UserDialogs& dialogs, const juce::String& title, const juce::String& text)
{
    dialogs.showMessage(MessageKind::error, title, text);
}

constexpr int connectStep = 0;
constexpr int eraseStep = 1;
} // namespace

//==============================================================================
void FirmwareUpgradeComponent::connectToProduct()
{
    useServer = useServerAtOpening;
    session.forgetPorts(); // no port until the user picks one
    updateProgress(-1);

    // The title counts the looks while the session waits for a product to show its ports.
    inputHold.pauseThrough(
        [this]
        {
            session.waitForReachableProduct(
                [this](int looks) { showInTitle(juce::String::formatted("(%d)", looks)); });
        });

    if (offerRescue())
        return;

    UpgradePortPicker picker(ports, settings.pauseMs);
    if (dialogs.runModalDialog(picker, DialogOptions::make("Choose Your Korvo Device", this)) != 1)
    {
        showInTitle({});
        return;
    }

    // Test mode takes a port the catalogue does not know as the product being edited.
    const auto identified =
        session.identify(picker.getSelectedPort(), testMode ? initialPid : Product::Unknown);

    if (identified.wasOk())
    {
        showInTitle(session.getProduct().getName());
        updateProgress(0);
    }
    else
    {
        informationBox(dialogs, "Firmware Upgrade", identified.getErrorMessage());
    }
}

bool FirmwareUpgradeComponent::offerRescue()
{
    const int inUpgradeMode = session.productsInUpgradeMode();
    if (inUpgradeMode == 0)
        return false;
    if (inUpgradeMode > 1)
    {
        // Nobody could tell whose upgrade-mode port is whose.
        informationBox(dialogs, "Firmware Upgrade",
                       UpgraderTexts::severalInUpgradeMode(inUpgradeMode));
        showInTitle({});
        return true;
    }

    RescueProductPicker picker(session.getProduct());
    if (dialogs.runModalDialog(picker, DialogOptions::make("Rescue Your Korvo Device", this)) != 1)
    {
        showInTitle({});
        return true;
    }

    // No upgrade-mode request: the product is there already. On at step 3 (Activate).
    session.beginRescue(picker.getSelectedProduct());
    showInTitle(session.getProduct().getName());
    updateProgress(1);
    setStepEnabled(eraseStep, false);
    return true;
}

//==============================================================================
void FirmwareUpgradeComponent::requestUpgradeMode()
{
    updateProgress(0);

    // Counted again: a product of the same name plugged in since Connect shows the same
    // port, and the request would reach only one of the two. Back to Connect then.
    if (const auto alone = session.checkPortShownOnce(); alone.failed())
    {
        informationBox(dialogs, "Firmware Upgrade", alone.getErrorMessage());
        session.forgetPorts();
        showInTitle({});
        updateProgress(-1);
        return;
    }
    if (const auto requested = session.requestUpgradeMode(); requested.failed())
    {
        errorBox(dialogs, "Midi Device", requested.getErrorMessage());
        return;
    }
    updateProgress(1);

    // The product needs a moment to restart in upgrade mode and show its new ports.
    pause(UpgradeTiming::pausesAfterRequest);
}

//==============================================================================
void FirmwareUpgradeComponent::openUpgradePort()
{
    updateProgress(1);
    pause(UpgradeTiming::pausesBeforeUpgradePort);
    ensureUploadEngine();
    setStepEnabled(connectStep, false);
    setStepEnabled(eraseStep, false);

    UpgradePortPicker picker(ports, settings.pauseMs);
    if (dialogs.runModalDialog(picker, DialogOptions::make("Choose Your Korvo Device", this)) != 1)
    {
        updateProgress(1);
        setStepEnabled(connectStep, true);
        return;
    }

    const auto upgradePort = picker.getSelectedPort();
    if (!testMode && !PortNames::mentionsUpgradeMode(upgradePort))
    {
        warningBox(dialogs, "Step 3", "Please select the unit \"Korvo firmware upgrade\"");
        updateProgress(1);
        setStepEnabled(connectStep, true);
        return;
    }

    if (const auto opened = session.openUpgradePort(upgradePort); opened.wasOk())
    {
        updateProgress(2);
        setStepEnabled(connectStep, false);
    }
    else
    {
        errorBox(dialogs, "Midi Device", opened.getErrorMessage());
        updateProgress(1);
        setStepEnabled(connectStep, true);
    }
}

//==============================================================================
void FirmwareUpgradeComponent::obtainImage()
{
    if (obtainingImage)
        return;

    updateProgress(2);
    setStepEnabled(connectStep, false);
    setStepEnabled(eraseStep, false);
    ensureUploadEngine();

    const UpgradeHelpers::ScopedFlag running(obtainingImage);

    if (useServer && loadFromServer())
        return;

    // At the file chosen before while it is there; a server download is gone by now, and
    // its temporary name would only mislead.
    const auto start = firmwareFile.existsAsFile()
                           ? firmwareFile
                           : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto chosen = dialogs.chooseFileToOpen("Choose The Firmware File", start, "*.bin");
    if (!chosen.has_value())
        return;

    firmwareFile = *chosen;
    if (session.imageNameSuits(firmwareFile))
    {
        if (const auto loaded = session.loadImage(firmwareFile); loaded.failed())
        {
            warningBox(dialogs, "Load File", loaded.getErrorMessage());
            return;
        }
        updateProgress(3);
        setStepEnabled(connectStep, false);
        setStepEnabled(eraseStep, false);
    }
    else
    {
        warningBox(dialogs, "Load File", UpgraderTexts::wrongImage);
    }
}

//==============================================================================
void FirmwareUpgradeComponent::uploadImage()
{
    updateProgress(3);
    setStepEnabled(connectStep, false);
    setStepEnabled(eraseStep, false);
    ensureUploadEngine();

    protectUI(true);
    const auto outcome = [this]
    {
        // Nothing may close the wizard while this runs: the engine and the wizard must
        // outlive the upload, and a product left half-written has no firmware.
        const juce::ScopedValueSetter<bool> uploadingNow(uploading, true);
        return session.upload();
    }();
    showStepOneNote();
    pause(UpgradeTiming::pausesAfterUpload);

    setHeading("Firmware Upgrade");
    if (outcome.isUpgraded())
    {
        informationBox(dialogs, "Firmware Upgrade Success", outcome.getText());
        pause(UpgradeTiming::pausesAfterSuccess);
        updateProgress(4);
    }
    else
    {
        errorBox(dialogs, "Firmware Upgrade Error",
                 outcome.getText() + "\n\n" + FirmwareUpgrade::finishAfterFailedUpload);
    }

    pause(UpgradeTiming::pausesBeforeStepsReturn);
    protectUI(false);
    updateProgress(-1);
    pause(UpgradeTiming::pausesBeforeStartOver);

    session.forgetPorts();
    setHeading("Firmware Upgrade");
}

} // namespace korvo
