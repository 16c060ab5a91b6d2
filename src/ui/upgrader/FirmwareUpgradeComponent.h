// The firmware upgrade wizard: five step buttons that lead the user from picking the
// product's port to uploading new firmware, with descriptions, a progress bar, a heading
// and the product's name in the window title. The steps themselves are in
// FirmwareUpgradeSteps.cpp; opening the wizard in its dialog is FirmwareUpgrade.h.
#pragma once

#include "base/SystemSleep.h"
#include "catalogue/Product.h"
#include "firmware/UpgradeSession.h"
#include "firmware/UploadEngine.h"
#include "firmware/UploadPacing.h"
#include "ui/shared/CommandButton.h"
#include "ui/shared/FocusRing.h"
#include "ui/shared/PauseInputHold.h"
#include "ui/shared/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "input/Network.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvo
{

class FirmwareSelectComponent;

/** What the wizard is opened with. The program uses the defaults; tests shorten the pauses
    and choose the system and the mode. How many pauses each step takes is UpgradeTiming's,
    which plim upgrade follows too. */
struct WizardSettings
{
    /** One pause of the steps (they wait in pauses of this length: 20 for a second). */
    int pauseMs = UpgradeTiming::pauseMs;
    /** One slice of the upload engine's waits for the product's replies. */
    int sliceMs = UploadEngine::defaultSliceMilliseconds;
    /** The system's version as macMajorForThisSystem() gives it: it decides whether the
        upload paces its messages and how "Update Device Name" opens Audio MIDI Setup. */
    int macMajor = macMajorForThisSystem();
    /** Test mode: step 1 accepts ports the catalogue does not know, step 3 any port. The T
        key toggles it while the wizard is open. */
    bool testMode = false;
    /** What keeps the computer awake during the upload (never null): the system's own. */
    std::shared_ptr<SystemSleep::Inhibitor> sleepInhibitor = SystemSleep::forThisSystem();
};

class FirmwareUpgradeComponent : public juce::Component,
                                 public juce::Button::Listener,
                                 public UploadOwner
{
public:
    static constexpr int defaultWidth = 514;
    static constexpr int defaultHeight = 491;

    /** A wizard for product `pid` that speaks through `ports` and asks its questions
        through `dialogs`; both must outlive it. */
    FirmwareUpgradeComponent(MidiPorts::Backend& ports, UserDialogs& dialogs, int pid,
                             bool useServer, WizardSettings settings = {});
    /** Sends the reset to every port of a product left in upgrade mode, then goes. */
    ~FirmwareUpgradeComponent() override;

    void paint(juce::Graphics&) override {}
    /** M, T and F1. The wizard's dialog window offers it the keys that reach the window
        while nothing in the wizard has the focus, so they work from the moment it opens. */
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    /** Screen readers meet every part that is shown, the step buttons not yet available
        too (said to be unavailable). */
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    /** The steps in their order, each run by its step button. */
    /** Step 1, Connect: picks the product's port and identifies the product, or offers
        to finish the upgrade of a product found in upgrade mode. */
    void connectToProduct();
    /** Step 2, Erase: asks the product to restart in upgrade mode. */
    void requestUpgradeMode();
    /** Step 3, Activate: opens the port the product shows in upgrade mode. */
    void openUpgradePort();
    /** Step 4: obtains the image, from the firmware server or a file. */
    void obtainImage();
    /** Step 5, Upgrade: uploads the image and reports the outcome. */
    void uploadImage();

    /** Records the last step reached (-1: none) and the progress; refreshes the buttons. */
    void updateProgress(int step);
    /** Moves the progress within its last fifth while the image is uploaded. */
    void setPartialProgress(int done, int total) override;
    /** Shows `text` as the heading; screen readers say it when it is new. */
    void setHeading(const juce::String& text) override;
    /** Shown in the note below step 1 until the upload ends: no box, which would wait. */
    void showSleepWarning(const juce::String& text) override;
    /** Disables every step button while set; enables them all when cleared. */
    void protectUI(bool protect);
    /** Whether a step waits out one of its pauses. The window is drawn meanwhile; what the
        user does then (a click on a button of the wizard, a key, a close request) is held
        and handed to the message loop when the pause ends, which takes it as it would
        have had the loop not run meanwhile: inside a dialog the step opens next, or once
        the step has ended. */
    bool isPausing() const { return inputHold.isPausing(); }

    /** Whether step 5 is uploading the image. */
    bool isUploading() const { return uploading; }
    /** While the image is uploaded: tells the user the wizard cannot close yet (in a box
        that does not wait, so the upload goes on) and returns true. Otherwise returns false
        at once. Every close and quit request asks this first. */
    bool refuseToCloseWhileUploading() const;
    /** Asked when the user closes the wizard's dialog (close button, Escape). False while
        the image is uploaded (told, see refuseToCloseWhileUploading()) and while an earlier
        close request still waits for the product. Otherwise it ends a running download and,
        when the product was asked into upgrade mode and nothing was uploaded since, waits
        for its upgrade port as plim does, so that the closing reset reaches it; when the
        port does not come, a box tells the user the command that finishes the upgrade once
        it does. Then true. */
    bool allowClosing();
    /** Whether a quit must wait for the wizard: while the image is uploaded, and while a
        close request waits for the product asked into upgrade mode. */
    bool isBusy() const { return uploading || sendingBack; }
    /** For a quit from outside that nobody answers (a signal, the session ending), when
        the wizard is not busy: ends a running download and, like allowClosing(), waits for
        the upgrade port of a product asked into upgrade mode, so that the closing reset
        reaches it. Shows no box: returns what the user must do when the port did not come
        (the command that finishes the upgrade once it does), otherwise an empty string. */
    juce::String settleBeforeQuit();

    /** Whether step 4 is downloading an image. */
    bool isDownloading() const { return downloadCancel.has_value(); }
    /** Ends a running download within about a second; the step then ends without a word.
        The wizard's dialog calls this when it closes. */
    void cancelDownload();
    void updateButtonEnablement();
    /** Gives the keyboard focus to the step the user goes on with, the last one enabled
        (while the wizard is shown and no other dialog is in front of it). */
    void focusNextStep();
    /** The window title: the base title, then ": " and `text` unless it is empty. */
    void showInTitle(juce::String text);
    void showAboutBox() const;

    /** What the wizard shows and holds, for its dialog and for tests. */
    juce::String getTitleText() const { return titleText; }
    juce::String getHeadingText() const { return heading.getText(); }
    double getProgress() const { return progress; }
    int getCurrentStep() const { return currentStep; }
    int getCurrentPid() const { return session.getPid(); }
    Product getProduct() const { return session.getProduct(); }
    bool isUsingServer() const { return useServer; }
    const juce::String& getProductPortName() const { return session.getProductPort(); }
    const juce::String& getUpgradePortName() const { return session.getUpgradePort(); }
    const juce::File& getFirmwareFile() const { return firmwareFile; }
    const juce::ValueTree& getFirmwareCatalogue() const { return firmwares; }
    UploadEngine* getUploadEngine() const { return session.findEngine(); }
    juce::TextButton& getStepButton(int step) { return stepButtons[(size_t)step]; }
    juce::TextButton& getUpdateNameButton() { return updateNameButton; }
    juce::Label& getStepHeader(int step) { return stepHeaders[(size_t)step]; }
    juce::Label& getStepCaption(int step) { return stepCaptions[(size_t)step]; }
    juce::Label& getStepDescription(int step) { return stepDescriptions[(size_t)step]; }
    juce::Label& getNoteCaption() { return noteCaption; }
    juce::Label& getNote() { return note; }
    juce::Label& getHeading() { return heading; }
    FocusRing& getFocusRing() { return focusRing; }
    juce::ProgressBar& getProgressBar() { return progressBar; }
    const WizardSettings& getSettings() const { return settings; }
    bool isInTestMode() const { return testMode; }

private:
    static constexpr int numSteps = 5;

    /** Waits `count` of the session's pauses, holding the user's input (see isPausing()). */
    void pause(int count);
    void setWindowTitle(const juce::String& text);
    UploadEngine& ensureUploadEngine();
    void setStepEnabled(int step, bool enabled);
    /** Puts the note below step 1 back after the upload's sleep warning. */
    void showStepOneNote();
    /** Step 1 when a product in upgrade mode is there, other products connected or not:
        offers to finish its upgrade (or refuses when there are several). False when there
        is nothing to rescue (the usual step 1 runs). */
    bool offerRescue();
    void updateDeviceName();
    /** Step 4 in server mode: fetches the catalogue and, when it lists anything, lets the
        user pick a version and downloads it. False when the catalogue came back empty, so
        that the step goes on with the file chooser. */
    bool loadFromServer();
    /** Shows the version picker until the user has chosen: false when cancelled. Choosing a
        version older than the newest asks first, and going back shows the picker again. */
    bool chooseVersion(FirmwareSelectComponent& picker);
    /** The plim command that rescues the product with the image this wizard was to upload:
        the server's, the file loaded, else a file to choose. */
    juce::String rescueCommand() const;
    /** When the product was asked into upgrade mode and nothing was uploaded since: waits
        for its upgrade port (the step buttons off, the heading saying so), so that the
        closing reset sends it back. False when the port did not come. */
    bool sendProductBack();

    bool useServer;
    const bool useServerAtOpening;
    juce::TooltipWindow tooltipWindow{this, 0};

    std::array<juce::Label, numSteps> stepHeaders;
    std::array<juce::Label, numSteps> stepCaptions;
    std::array<juce::Label, numSteps> stepDescriptions;
    std::array<CommandButton, numSteps> stepButtons;
    CommandButton updateNameButton{"Update Device Name"};
    juce::Label noteCaption;
    juce::Label note;
    juce::Label heading;

    juce::CriticalSection progressLock;
    int currentStep = -1;
    double progress = 0.0;
    juce::ProgressBar progressBar{progress};

    juce::File firmwareFile;
    /** The product the wizard was opened for: test mode takes an unknown port as it. */
    const int initialPid;
    juce::ValueTree firmwares;

    const WizardSettings settings;
    bool testMode;
    MidiPorts::Backend& ports;
    UserDialogs& dialogs;
    UpgradeSession session;
    /** Set while step 4 runs: its dialogs and download run the message loop, so a second
        click on its button can arrive while it is still running further up the stack. */
    bool obtainingImage = false;
    /** Set while step 5 uploads the image: nothing may close the wizard then. */
    bool uploading = false;
    /** Set while a close request waits for the product to show its upgrade port. */
    bool sendingBack = false;
    /** What the user does while a step waits out its pauses waits for the step. */
    PauseInputHold inputHold{*this};
    /** The running download's cancellation, while there is one. */
    std::optional<Network::CancelToken> downloadCancel;
    juce::String titleText;
    /** On the wizard's dialog background, beside its black text. */
    FocusRing focusRing{*this, {juce::Colours::lightgrey, juce::Colours::black}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FirmwareUpgradeComponent)
};

} // namespace korvo
