// The five steps of the firmware upgrade wizard: Connect picks the product's port, Erase
// switches the product into upgrade mode, Activate opens the port it shows there, step 4
// obtains the image (from the server or a file) and Upgrade uploads it.
#include "ui/FirmwareUpgradeComponent.h"

#include "firmware/UpgradeModeSignals.h"
#include "firmware/UpgraderTexts.h"
#include "midi/MidiPorts.h"
#include "ui/FirmwarePickers.h"
#include "ui/FirmwareUpgrade.h"
#include "ui/UpgradeHelpers.h"
#include "ui/UserDialogs.h"

namespace korvo
{
namespace
{
DialogOptions pickerOptions(const juce::String& title, juce::Component* centreAround)
{
    DialogOptions options;
    options.title = title;
    options.centreAround = centreAround;
    options.escapeCloses = true;
    options.nativeTitleBar = true;
    options.resizable = false;
    return options;
}

void informationBox(const juce::String& title, const juce::String& text)
{
    UserDialogs::get().showMessage(juce::MessageBoxIconType::InfoIcon, title, text);
}

void warningBox(const juce::String& title, const juce::String& text)
{
    UserDialogs::get().showMessage(juce::MessageBoxIconType::WarningIcon, title, text);
}

bool isUpgradeModeName(const juce::String& name)
{
    return UpgradeHelpers::containsWholeWordsIgnoringCase(name, upgradePortText);
}

constexpr int connectStep = 0;
constexpr int eraseStep = 1;
} // namespace

//==============================================================================
void FirmwareUpgradeComponent::doStep1()
{
    useServer = useServerAtOpening;
    deviceName.clear();
    updateProgress(-1);

    // A product that has just been plugged in may take a moment to show its ports.
    for (int attempt = 1; attempt <= 5; ++attempt)
    {
        if (!DeviceHelpers::getDeviceNames(false).isEmpty())
            break;
        pause(20);
        SetTitle(juce::String::formatted("(%d)", attempt));
    }

    DeviceSelectComponent picker(timing.pauseMs);
    if (UserDialogs::get().runModalDialog(picker,
                                          pickerOptions("Choose Your Korvo Device", this)) != 1)
    {
        SetTitle({});
        return;
    }

    deviceName = picker.getLastSelectedDevice();
    product = picker.getSelectedProduct();
    currentPid = product;

    if (!product.isUnknown())
    {
        SetTitle(product.getName());
        updateProgress(0);
    }
    else if (bTest)
    {
        currentPid = initialPid;
        product = initialPid;
        SetTitle(product.getName());
        updateProgress(0);
    }
    else if (isUpgradeModeName(deviceName))
    {
        informationBox("Firmware Upgrade", UpgraderTexts::alreadyInUpgradeMode);
    }
    else
    {
        informationBox("Firmware Upgrade", UpgraderTexts::notUpgradable);
    }
}

//==============================================================================
void FirmwareUpgradeComponent::doStep2()
{
    updateProgress(0);

    auto output = MidiPorts::get().openOutput(deviceName);
    if (output == nullptr)
        return;

    sendUpgradeModeRequest(*output, currentPid);
    updateProgress(1);

    // The product needs a moment to restart in upgrade mode and show its new ports.
    pause(28);
    output = nullptr;
}

//==============================================================================
void FirmwareUpgradeComponent::doStep3()
{
    updateProgress(1);
    pause(10);
    ensureUploadEngine();
    setStepEnabled(connectStep, false);
    setStepEnabled(eraseStep, false);

    DeviceSelectComponent picker(timing.pauseMs);
    if (UserDialogs::get().runModalDialog(picker,
                                          pickerOptions("Choose Your Korvo Device", this)) != 1)
    {
        updateProgress(1);
        setStepEnabled(connectStep, true);
        return;
    }

    upgradePortName = picker.getLastSelectedDevice();
    if (!bTest && !isUpgradeModeName(upgradePortName))
    {
        warningBox("Step 3", "Please select the unit \"Korvo firmware upgrade\"");
        updateProgress(1);
        setStepEnabled(connectStep, true);
        return;
    }

    midiInputHandler->start(upgradePortName);
    if (midiInputHandler->isOpen())
    {
        updateProgress(2);
        setStepEnabled(connectStep, false);
    }
    else
    {
        informationBox("Midi Device",
                       juce::String(UpgraderTexts::couldNotOpenInput) + upgradePortName);
        updateProgress(1);
        setStepEnabled(connectStep, true);
    }
}

//==============================================================================
void FirmwareUpgradeComponent::doStep4()
{
    // The download and the dialogs run the message loop, so a second click on this step's
    // button can arrive while the step is still running further up the call stack.
    static bool recursionCheck = false;
    if (recursionCheck)
        return;

    updateProgress(2);
    setStepEnabled(connectStep, false);
    setStepEnabled(eraseStep, false);
    ensureUploadEngine();

    const UpgradeHelpers::ScopedFlag running(recursionCheck);

    if (useServer && loadFromServer())
        return;

    const auto chosen =
        UserDialogs::get().chooseFileToOpen("Choose The Firmware File", firmwareFile, "*.bin");
    if (!chosen.has_value())
        return;

    firmwareFile = *chosen;
    const auto name = firmwareFile.getFileNameWithoutExtension().toLowerCase().trim();
    if (isValidFmwName(name, static_cast<unsigned int>(midiInputHandler->get_pid())))
    {
        if (const auto loaded = midiInputHandler->loadProgram(firmwareFile); loaded.failed())
        {
            warningBox("Load File", loaded.getErrorMessage());
            return;
        }
        updateProgress(3);
        setStepEnabled(connectStep, false);
        setStepEnabled(eraseStep, false);
    }
    else
    {
        warningBox("Load File", UpgraderTexts::wrongImage);
    }
}

//==============================================================================
void FirmwareUpgradeComponent::doStep5()
{
    updateProgress(3);
    setStepEnabled(connectStep, false);
    setStepEnabled(eraseStep, false);
    ensureUploadEngine();

    protectUI(true);
    auto result = juce::Result::ok();
    {
        // Nothing may close the wizard while this runs: the engine and the wizard must
        // outlive the upload, and a product left half-written has no firmware.
        const FirmwareUpgrade::ScopedUploadRunning uploading;
        result = midiInputHandler->sendProgram();
        midiInputHandler->stop();
    }
    pause(16);

    setHeading("Firmware Upgrade");
    // A product that asks to be switched off and on has taken the whole image: that is a
    // finished upgrade, so it is reported as one, with the product's own instructions.
    const bool powerCycleAsked =
        result.failed() && result.getErrorMessage() == UploadTexts::powerCycle;
    if (result.wasOk() || powerCycleAsked)
    {
        informationBox("Firmware Upgrade Success", result.wasOk()
                                                       ? juce::String(UpgraderTexts::upgraded)
                                                       : result.getErrorMessage());
        pause(12);
        updateProgress(4);
    }
    else
    {
        warningBox("Firmware Upgrade Error", result.getErrorMessage());
    }

    pause(6);
    protectUI(false);
    updateProgress(-1);
    pause(12);

    deviceName.clear();
    upgradePortName.clear();
    setHeading("Firmware Upgrade");
}

} // namespace korvo
