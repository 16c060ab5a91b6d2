// The wizard component: building, layout, progress and button rules, title, keys and the
// closing reset. The five steps are in FirmwareUpgradeSteps.cpp.
#include "ui/upgrader/FirmwareUpgradeComponent.h"

#include "firmware/UpgraderTexts.h"
#include "firmware/UploadPacing.h"
#include "midi/MidiPorts.h"
#include "ui/shared/KeyboardControls.h"
#include "ui/shared/MakerInfo.h"
#include "ui/shared/ReadingOrderTraverser.h"
#include "ui/shared/UserDialogs.h"
#include "ui/upgrader/FirmwareUpgrade.h"
#include "ui/upgrader/UpgradeHelpers.h"

#include <cstdlib>
#include <utility>

namespace korvo
{

namespace
{
// Kept as a constant because it is set twice: the constructor shows it, showSleepWarning()
// overwrites the same label, and showStepOneNote() puts it back.
const char* const stepOneNote =
    "If your connected Korvo product model name does not appear on the pull-down menu, select "
    "\"USB Audio Device\" as the MIDI In/Out device";

// Turns the wizard's settings into the session's. Three values are copied as they are; `paced` is
// derived from the system's version by pacesUploads(), so a test changes the pacing by giving
// another macMajor.
UpgradeSettings sessionSettingsFor(const WizardSettings& wizard)
{
    UpgradeSettings settings;
    settings.sleepInhibitor = wizard.sleepInhibitor;
    settings.sliceMs = wizard.sliceMs;
    settings.pauseMs = wizard.pauseMs;
    settings.paced = pacesUploads(wizard.macMajor);
    return settings;
}
} // namespace

// Members are initialised in the order the class declares them, not the order of this list.
// `settings`, `ports` and `dialogs` must therefore stay declared above `session`, whose arguments
// use the first two. The session also gets *this while the members declared after it, such as
// `inputHold`, are not built yet.
FirmwareUpgradeComponent::FirmwareUpgradeComponent(MidiPorts::Backend& portsToUse,
                                                   UserDialogs& dialogsToUse, int pid,
                                                   bool serverMode, WizardSettings settingsToUse)
    : useServer(serverMode), useServerAtOpening(serverMode), initialPid(pid),
      settings(settingsToUse), testMode(settings.testMode), ports(portsToUse),
      dialogs(dialogsToUse), session(ports, *this, sessionSettingsFor(settings))
{
    session.setProduct(pid);
    if (useServer)
        firmwares = juce::ValueTree("firmwares");

    heading.setText("Upgrade Progress", juce::dontSendNotification);
    heading.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(heading);
    progressBar.setPercentageDisplay(true);
    progressBar.setTitle("Upgrade Progress");
    progressBar.setColour(juce::ProgressBar::foregroundColourId, juce::Colours::skyblue);
    addAndMakeVisible(progressBar);

    for (int i = 0; i < numSteps; ++i)
    {
        auto& header = stepHeaders[(size_t)i];
        header.setText("Step " + juce::String(i + 1), juce::dontSendNotification);
        header.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(header);

        auto& caption = stepCaptions[(size_t)i];
        caption.setText("Step " + juce::String(i + 1) + ":", juce::dontSendNotification);
        caption.setJustificationType(juce::Justification::topLeft);
        addAndMakeVisible(caption);

        auto& description = stepDescriptions[(size_t)i];
        description.setText(UpgradeHelpers::descriptionForStep(i, useServer),
                            juce::dontSendNotification);
        description.setJustificationType(juce::Justification::topLeft);
        // A scale of 1 stops the label from squeezing its letters together to make a long
        // description fit its width.
        description.setMinimumHorizontalScale(1.0f);
        addAndMakeVisible(description);
    }

    noteCaption.setText("Note:", juce::dontSendNotification);
    noteCaption.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(noteCaption);
    note.setText(stepOneNote, juce::dontSendNotification);
    note.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(note);

    for (int i = 0; i < numSteps; ++i)
    {
        auto& button = stepButtons[(size_t)i];
        button.setButtonText(UpgradeHelpers::buttonNameForStep(i, useServer));
        button.addListener(this);
        // Each holdKeysOf() is paired with a stopHoldingKeysOf() in the destructor; a button added
        // here needs both, and the listener added and removed likewise.
        inputHold.holdKeysOf(button);
        addAndMakeVisible(button);
    }
    updateNameButton.addListener(this);
    inputHold.holdKeysOf(updateNameButton);
    addAndMakeVisible(updateNameButton);

    for (auto* label : {&noteCaption, &note, &heading})
        label->setColour(juce::Label::textColourId, juce::Colours::black);
    for (int i = 0; i < numSteps; ++i)
        for (auto* label :
             {&stepHeaders[(size_t)i], &stepCaptions[(size_t)i], &stepDescriptions[(size_t)i]})
            label->setColour(juce::Label::textColourId, juce::Colours::black);

    // Only the text is recorded: while it is being built the wizard has no parent, so
    // setWindowTitle() would find no window to rename.
    titleText = baseWindowTitle(testMode);
    updateButtonEnablement();
    setFocusContainerType(FocusContainerType::focusContainer);
    // Comes last because a change of size calls resized(), which places all the children set up
    // above.
    setSize(defaultWidth, defaultHeight);
}

FirmwareUpgradeComponent::~FirmwareUpgradeComponent()
{
    // A product the user switched into upgrade mode and left there would stay without
    // its normal firmware running; the reset sends every such product back.
    session.sendClosingReset();

    // `inputHold` is declared after the buttons and so is destroyed before them; the links between
    // them are undone here, while both still exist.
    for (auto& button : stepButtons)
    {
        button.removeListener(this);
        inputHold.stopHoldingKeysOf(button);
    }
    updateNameButton.removeListener(this);
    inputHold.stopHoldingKeysOf(updateNameButton);
}

//==============================================================================
void FirmwareUpgradeComponent::resized()
{
    const int w = getWidth();
    // Centres a block 480 wide. The five columns are 90 wide and 96 apart, so they take 4 * 96 +
    // 90 = 474 of it. At the default width of 514, x0 is 257 - 240 = 17.
    const int x0 = w / 2 - 480 / 2;

    heading.setBounds(0, 10, w, 20);
    progressBar.setBounds(40, 36, w - 80, 24);

    for (int i = 0; i < numSteps; ++i)
    {
        const int x = x0 + 96 * i;
        stepHeaders[(size_t)i].setBounds(x, progressBar.getBottom() + 6, 90, 20);
        stepButtons[(size_t)i].setBounds(x, stepHeaders[(size_t)i].getBottom() + 6, 90, 20);
    }

    // Rows: Step 1, the note, then Steps 2 to 5.
    const std::array<std::pair<juce::Label*, juce::Label*>, 6> rows{{
        {&stepCaptions[0], &stepDescriptions[0]},
        {&noteCaption, &note},
        {&stepCaptions[1], &stepDescriptions[1]},
        {&stepCaptions[2], &stepDescriptions[2]},
        {&stepCaptions[3], &stepDescriptions[3]},
        {&stepCaptions[4], &stepDescriptions[4]},
    }};
    // At the default size the step buttons end at 112, so the first row starts at 130. Each row
    // takes 50 + 6 = 56, which leaves y at 130 + 6 * 56 = 466 after the loop; the name button then
    // spans 446 to 466 in a height of 491.
    int y = stepButtons[0].getBottom() + 18;
    for (const auto& [caption, text] : rows)
    {
        caption->setBounds(x0, y, 70, 20);
        text->setBounds(x0 + 76, y, w - (x0 + 70) - 20, 50);
        y = text->getBottom() + 6;
    }
    updateNameButton.setBounds((w - 120) / 2, y - 20, 120, 20);
    updateNameButton.setTooltip("Click here to update the displaying name of your device.");
}

std::unique_ptr<juce::ComponentTraverser> FirmwareUpgradeComponent::createFocusTraverser()
{
    return std::make_unique<ReadingOrderTraverser>();
}

//==============================================================================
void FirmwareUpgradeComponent::updateProgress(int step)
{
    // A negative step starts over: the bar goes to zero and only Step 1 can be clicked.
    if (step < 0)
    {
        currentStep = -1;
        progress = 0.0;
        updateButtonEnablement();
        return;
    }
    const juce::ScopedLock guard(progressLock);
    // The cast keeps this from being an integer division, which would give 0 for every step but
    // the last. Step 3 gives 4 / 5.0 = 0.8, the point where setPartialProgress() takes over, and
    // step 4 gives 1.0. The progress bar holds a reference to `progress` and polls it, so
    // assigning is enough to move it.
    progress = (step + 1) / static_cast<double>(numSteps);
    currentStep = step;
    updateButtonEnablement();
}

void FirmwareUpgradeComponent::setPartialProgress(int done, int total)
{
    // 50 of 200 gives 0.8 + 0.2 * 0.25 = 0.85. `total` must be above zero, as 0 / 0 would store a
    // NaN. `currentStep` stays as it is, so the buttons do not change.
    progress = 0.8 + 0.2 * static_cast<double>(done) / static_cast<double>(total);
}

void FirmwareUpgradeComponent::setHeading(const juce::String& text)
{
    // Without this check a repeated heading would be announced to screen readers again each time.
    if (text == heading.getText())
        return;
    heading.setText(text, juce::dontSendNotification);
    dialogs.announce(text);
}

void FirmwareUpgradeComponent::showSleepWarning(const juce::String& text)
{
    note.setText(text, juce::dontSendNotification);
}

void FirmwareUpgradeComponent::showStepOneNote()
{
    note.setText(stepOneNote, juce::dontSendNotification);
}

void FirmwareUpgradeComponent::protectUI(bool protect)
{
    // Clearing the protection ignores how far the user has come, so updateButtonEnablement() has
    // to follow where the usual rule should hold again. The name button is not touched.
    for (auto& button : stepButtons)
        button.setEnabled(!protect);
}

void FirmwareUpgradeComponent::updateButtonEnablement()
{
    // The steps already reached stay enabled, plus the one after them: -1 enables 1 button, step 0
    // enables 2, step 3 enables all 5. Step 4 gives 6, which the loop's own bound cuts to 5.
    const int enabledCount = currentStep < 0 ? 1 : juce::jmin(currentStep, 4) + 2;
    for (int i = 0; i < numSteps; ++i)
        stepButtons[(size_t)i].setEnabled(i < enabledCount);
}

void FirmwareUpgradeComponent::setStepEnabled(int step, bool enabled)
{
    // An exception to the rule for one button, which lasts until the next updateButtonEnablement()
    // sets them all again. `step` is not checked and must be 0 to 4.
    stepButtons[(size_t)step].setEnabled(enabled);
}

void FirmwareUpgradeComponent::cancelDownload()
{
    // This only signals the token. It does not clear `downloadCancel`, so isDownloading() is still
    // true right after the call.
    if (downloadCancel.has_value())
        downloadCancel->cancel();
}

//==============================================================================
void FirmwareUpgradeComponent::showInTitle(juce::String text)
{
    // Built from the base title each time, so a new text replaces the one shown before instead of
    // being added to it.
    auto title = baseWindowTitle(testMode);
    if (text.isNotEmpty())
        title << ": " << text;
    setWindowTitle(title);
}

void FirmwareUpgradeComponent::setWindowTitle(const juce::String& text)
{
    // Stored before the search for a window, so getTitleText() is right even when the wizard is in
    // none.
    titleText = text;
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->setName(text);
    else if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName(text);
}

namespace
{
/** A plain box. While an upload runs it must not wait for the user: the upload's replies
    are read in the same message loop, so the box is then left open and the upload goes on. */
void showPlainBox(UserDialogs& dialogs, bool uploading, const juce::String& title,
                  const juce::String& text)
{
    if (uploading)
        dialogs.showMessageAsync(MessageKind::plain, title, text);
    else
        dialogs.showMessage(MessageKind::plain, title, text);
}
} // namespace

bool FirmwareUpgradeComponent::refuseToCloseWhileUploading() const
{
    if (!uploading)
        return false;
    // Asynchronous, so the upload's own waits go on while the box is up.
    dialogs.showMessageAsync(MessageKind::warning, FirmwareUpgrade::uploadRunningTitle,
                             FirmwareUpgrade::uploadRunningText);
    return true;
}

bool FirmwareUpgradeComponent::allowClosing()
{
    if (inputHold.isPausing())
    {
        // The close request is kept, not answered: later it presses the close button again, so the
        // dialog puts the whole question afresh. The window is looked up only then, and nothing
        // happens if there is none.
        inputHold.hold(
            [this]
            {
                if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
                    window->closeButtonPressed();
            });
        return false;
    }
    // The wait in sendProductBack() runs the message loop, so a second close request can arrive
    // during it. `sendingBack` turns that one away without a box, as the heading already says what
    // is being waited for, and so keeps a second wait from starting inside the first.
    if (refuseToCloseWhileUploading() || sendingBack)
        return false;
    cancelDownload();
    if (!sendProductBack())
        dialogs.showMessage(MessageKind::warning, "Firmware Upgrade",
                            UpgraderTexts::upgradePortNotShown(rescueCommand()));
    return true;
}

juce::String FirmwareUpgradeComponent::settleBeforeQuit()
{
    // The empty string here looks the same as success, so a caller that must tell them apart has
    // to ask isBusy() first.
    if (isBusy())
        return {};
    cancelDownload();
    if (sendProductBack())
        return {};
    return UpgraderTexts::upgradePortNotShown(rescueCommand());
}

bool FirmwareUpgradeComponent::sendProductBack()
{
    // With no product waiting for an upload there is nothing to wait for, which counts as success.
    // This method never sends the reset itself; the destructor does, through sendClosingReset().
    if (!session.isAwaitingUpload())
        return true;

    // The product restarts in upgrade mode whether the wizard stays or not.
    const juce::ScopedValueSetter<bool> waiting(sendingBack, true);
    const auto headingBefore = heading.getText();
    protectUI(true);
    setHeading("Waiting for the product's \"Korvo firmware upgrade\" ports...");
    const bool productThere = session.awaitProductToSendBack();
    setHeading(headingBefore);
    // Used instead of protectUI(false), which would also enable steps the user has not reached.
    updateButtonEnablement();
    return productThere;
}

juce::String FirmwareUpgradeComponent::rescueCommand() const
{
    // findEngine() can return null, so it is checked before its image size is asked. The result is
    // "--server" in server mode, the quoted path once an image is loaded from a file, and
    // otherwise the placeholder IMAGE.bin for the user to replace.
    const auto* engine = session.findEngine();
    juce::String image = "--server";
    if (!useServer)
        image = engine != nullptr && engine->getImageSize() > 0
                    ? "--file \"" + firmwareFile.getFullPathName() + "\""
                    : juce::String("--file IMAGE.bin");
    return UpgraderTexts::rescueCommand(session.getProduct().getName(), image);
}

void FirmwareUpgradeComponent::showAboutBox() const
{
    // F1 works during an upload too, so the box is told whether one is running.
    showPlainBox(dialogs, uploading, "\n \nKorvo Firmware Upgrader\n\nV1.30  Build 72",
                 MakerInfo::noticeLine());
}

bool FirmwareUpgradeComponent::keyPressed(const juce::KeyPress& key)
{
    if (inputHold.isPausing())
    {
        // Returning true after holding the key keeps it from travelling on to the dialog, where
        // Escape would act at once, in the middle of the step.
        inputHold.holdKey(key);
        return true;
    }
    // By key code alone: a letter comes as its capital, but some systems report the
    // small one, so both count.
    const int code = key.getKeyCode();
    if (code == 'M' || code == 'm')
    {
        useServer = !useServer;
        // With test mode on and the server off the title reads "Firmware Upgrade. [M]". It
        // replaces the whole title, including anything showInTitle() had added.
        setWindowTitle(juce::String("Firmware Upgrade") + (testMode ? "." : "") +
                       (useServer ? "" : " [M]"));
    }
    else if (code == 'T' || code == 't')
    {
        // `testMode` is the live flag; settings.testMode only gave its starting value and is
        // const.
        testMode = !testMode;
        setWindowTitle(juce::String("Firmware Upgrade") + (testMode ? "." : ""));
    }
    else if (code == juce::KeyPress::F1Key)
    {
        showAboutBox();
    }
    // Escape is the dialog's: it closes the window (unless an upload runs).
    return false;
}

//==============================================================================
void FirmwareUpgradeComponent::buttonClicked(juce::Button* button)
{
    // A step that pauses is still running further up the stack: the click waits for it.
    if (inputHold.isPausing())
    {
        inputHold.hold(
            [this, button]
            {
                // Checked when the click is replayed, not when it was made: by then the step may
                // have disabled the button or opened a dialog in front of the wizard.
                if (button->isEnabled() && !isCurrentlyBlockedByAnotherModalComponent())
                    buttonClicked(button);
            });
        return;
    }
    if (button == &updateNameButton)
    {
        // Returns before focusNextStep(), so the keyboard focus is not moved on to a step button.
        updateDeviceName();
        return;
    }
    if (button == &stepButtons[0])
        connectToProduct();
    else if (button == &stepButtons[1])
        requestUpgradeMode();
    else if (button == &stepButtons[2])
        openUpgradePort();
    else if (button == &stepButtons[3])
        obtainImage();
    else if (button == &stepButtons[4])
        uploadImage();
    // The keyboard goes on where the user goes on.
    focusNextStep();
}

void FirmwareUpgradeComponent::focusNextStep()
{
    // Taking the focus now would draw it away from a dialog in front of the wizard.
    if (!isShowing() || isCurrentlyBlockedByAnotherModalComponent())
        return;
    // Counts down from the last button, so the furthest enabled step wins: once Step 1 has
    // succeeded, buttons 0 and 1 are enabled and the focus goes to 1.
    for (int i = numSteps; --i >= 0;)
        if (stepButtons[(size_t)i].isEnabled())
        {
            KeyboardControls::moveFocusTo(stepButtons[(size_t)i]);
            return;
        }
}

void FirmwareUpgradeComponent::updateDeviceName()
{
    if (UpgradeHelpers::hasAudioMidiSetup())
    {
        const auto command = UpgradeHelpers::audioMidiSetupCommand(settings.macMajor);
        // std::system() returns only when the shell command has ended. Its result is dropped
        // because the help box follows whether or not the utility opened.
        [[maybe_unused]] const int ignored = std::system(command.toRawUTF8());
    }
    // Elsewhere there is no such utility: the box says how names are refreshed there.
    showPlainBox(dialogs, uploading, {}, UpgradeHelpers::deviceNameHelpForThisSystem());
}

void FirmwareUpgradeComponent::pause(int count)
{
    // The session's wait runs the message loop: the window is drawn, the product's replies
    // come in, and what the user does meanwhile waits for the step.
    inputHold.pauseThrough([this, count] { session.pause(count); });
}

UploadEngine& FirmwareUpgradeComponent::ensureUploadEngine()
{
    // Gives a reference, so the steps need no null check, unlike with findEngine().
    return session.getEngine();
}

} // namespace korvo
