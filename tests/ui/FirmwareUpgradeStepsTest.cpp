// The five steps of the wizard against emulated products behind virtual ports, with the
// user's answers scripted: the whole way to an upgraded product, the state after each
// step, every failure and what the user sees of it, and test mode.
#include "WizardFixture.h"

#include "emulator/EmulatedDevices.h"
#include "firmware/UpgraderTexts.h"
#include "support/CallbackTimer.h"
#include "support/RecordingSleepInhibitor.h"
#include "ui/shared/GuardedDialogWindow.h"
#include "ui/shared/MakerInfo.h"
#include "ui/upgrader/FirmwareUpgrade.h"

using namespace WizardTests;
using korvo::FirmwareUpgradeComponent;

namespace
{
using Enabled = std::vector<bool>;
// Index 0 is step 1 and index 4 is step 5, the same counting as getCurrentStep(), which is -1
// while no step is done. This is the state after a finished or failed upload and after a refused
// pick in step 1.
const Enabled onlyConnect{true, false, false, false, false};

// The port name an emulated product shows once it has entered upgrade mode. It serves both as the
// answer to the step 3 picker and as the key into the recorded traffic, so it has to match letter
// for letter.
const juce::String upgradePort = "Korvo firmware upgrade";
// A name that the file rule of pid 108 accepts. The success box repeats it, so the expected texts
// below are built from this constant.
const juce::String validImageName = "quilla_3_mini_v1.2.bin";
/** The success box after an upload of the image of that name. */
const juce::String upgradedBox = "Firmware Upgrade Success|Your firmware has been upgraded! The "
                                 "firmware from " +
                                 validImageName + " is now installed.";

/** Records every title the wizard gives its window. */
struct TitleRecorder : juce::ComponentListener
{
    // The window is kept off the desktop and does not own the wizard. The listener is added last,
    // so that `titles` starts empty and holds just what is set from here on.
    explicit TitleRecorder(juce::Component& wizard)
        : window("Firmware Upgrade", juce::Colours::lightgrey, true, false)
    {
        window.setContentNonOwned(&wizard, true);
        window.addComponentListener(this);
    }
    // The fixture holds the wizard, which outlives this recorder. The window therefore has to let
    // go of its content before it is destroyed, and the listener must be off before `titles` goes.
    ~TitleRecorder() override
    {
        window.removeComponentListener(this);
        window.clearContentComponent();
    }
    // A title change arrives as a name change of the window. Repeats are kept and order is
    // preserved, so a test can compare the whole sequence and notice a title that was set once too
    // often.
    void componentNameChanged(juce::Component& c) override { titles.add(c.getName()); }

    juce::DialogWindow window;
    juce::StringArray titles;
};

// Drives the wizard step by step. Steps run their dialogs inside the call, so the helpers queue
// the scripted answer first and call the step second; the other way round the dialog would open
// with no answer waiting.
class WizardSteps : public WizardTest
{
protected:
    // Each entry makes one emulated device, so the same name twice means two devices. An entry may
    // carry more than the port name, such as the product behind an upgrade port after "@" or a
    // fault after "|".
    explicit WizardSteps(juce::StringArray portNames = {"Quilla 3 mini"})
        : WizardTest(std::move(portNames))
    {
    }

    // The product is looked up by the name it was created with, and is still found by it after
    // Erase, when it shows the upgrade port.
    std::shared_ptr<EmulatedUpgradeProduct> product(const juce::String& port = "Quilla 3 mini")
    {
        return midi.device<EmulatedUpgradeProduct>(port);
    }

    void connectPicking(const juce::String& port = "Quilla 3 mini")
    {
        dialogs.answerDialog(pickDevice(port));
        wizard->connectToProduct();
    }

    void openUpgradePortPicking(const juce::String& port = upgradePort)
    {
        dialogs.answerDialog(pickDevice(port));
        wizard->openUpgradePort();
    }

    // The name and the number of bytes both matter: the wizard checks the name against the
    // product's file rule and then the size. The file is written first because the scripted
    // chooser answers with an existing file.
    void obtainImageFromFile(const juce::String& name, const std::vector<std::uint8_t>& bytes)
    {
        dialogs.answerFile(images.write(name, bytes));
        wizard->obtainImage();
    }

    /** Steps 1 to 4 done in file mode with `image`, ready to upgrade. */
    void readyToUpgrade(const std::vector<std::uint8_t>& bytes,
                        const korvo::WizardSettings& settings = testSettings)
    {
        // A new wizard is made on each call, so a test can call this once per row. The order is
        // that of the buttons: Erase needs the port picked in step 1, and Activate needs the
        // upgrade port that Erase brings up.
        makeWizard(108, false, settings);
        connectPicking();
        wizard->requestUpgradeMode();
        openUpgradePortPicking();
        obtainImageFromFile(validImageName, bytes);
        // A failed ASSERT returns from this helper only, and the calling test carries on. The
        // dialogs' description is printed so that the step that went wrong can be found.
        ASSERT_EQ(wizard->getCurrentStep(), 3) << dialogs.describe();
    }

    ImageFolder images;
};
} // namespace

//==============================================================================
TEST_F(WizardSteps, FileModeAllTheWayToAnUpgradedProduct)
{
    // Whole blocks, so that what the product holds can be compared with the image directly. An
    // image of 3 * 512 + 100 bytes would come back as 4 * 512 with filler at the end.
    const auto image = patternImage(3 * 512);
    auto& w = makeWizard(108, false);
    TitleRecorder recorder(w);
    const auto emulated = product();
    ASSERT_NE(emulated, nullptr);

    connectPicking();
    EXPECT_EQ(recorder.window.getName(), "Firmware Upgrade: Quilla 3 mini");
    EXPECT_EQ(w.getProductPortName(), "Quilla 3 mini");
    EXPECT_EQ(w.getCurrentPid(), 108);
    EXPECT_EQ(w.getCurrentStep(), 0);
    // One step of five is done: current step 0 gives (0 + 1) / 5 = 0.2, and -1, back at the start,
    // gives 0.
    EXPECT_DOUBLE_EQ(w.getProgress(), 0.2);
    EXPECT_EQ(enabledSteps(), Enabled({true, true, false, false, false}));

    w.requestUpgradeMode();
    EXPECT_TRUE(emulated->isInUpgradeMode());
    EXPECT_EQ(w.getCurrentStep(), 1);
    EXPECT_EQ(enabledSteps(), Enabled({true, true, true, false, false}));
    const auto requests = traffic.sentByPort()["Quilla 3 mini"];
    // The order counts as well as the bytes: the short message goes first, then the system
    // exclusive request. Its fourth and fifth bytes carry the product number in two seven-bit
    // halves: 108 >> 7 is 0x00 and 108 & 0x7F is 0x6C.
    EXPECT_EQ(requests,
              std::vector<Bytes>(
                  {{0x8F, 0x7F, 0x7F}, {0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x7F, 0x7F, 0xF7}}));

    // While the port picker of step 3 is up, only Activate can be clicked.
    Enabled duringPicker;
    // The answer runs while the picker is open, which is the only moment the button states during
    // step 3 can be seen. It then hands over to the usual answer, so the step goes on as if it had
    // not been watched.
    dialogs.answerDialog(
        [&](juce::Component& content)
        {
            duringPicker = enabledSteps();
            return pickDevice(upgradePort)(content);
        });
    w.openUpgradePort();
    EXPECT_EQ(duringPicker, Enabled({false, false, true, false, false}));
    EXPECT_EQ(w.getUpgradePortName(), upgradePort);
    ASSERT_NE(w.getUploadEngine(), nullptr);
    EXPECT_TRUE(w.getUploadEngine()->isOpen());
    EXPECT_EQ(w.getUploadEngine()->getPid(), 108);
    EXPECT_EQ(w.getCurrentStep(), 2);
    // With the upgrade port open, Connect is off, while Erase and Activate can still be repeated.
    // Erase goes off too once step 4 has been clicked.
    EXPECT_EQ(enabledSteps(), Enabled({false, true, true, true, false}));

    obtainImageFromFile(validImageName, image);
    const auto chooser = dialogs.shown(Kind::fileToOpen);
    ASSERT_EQ(chooser.size(), 1u);
    EXPECT_EQ(chooser[0].title, "Choose The Firmware File");
    EXPECT_EQ(chooser[0].pattern, "*.bin");
    EXPECT_EQ(w.getFirmwareFile().getFileName(), validImageName);
    EXPECT_EQ(w.getUploadEngine()->getImageSize(), image.size());
    EXPECT_EQ(w.getCurrentStep(), 3);
    EXPECT_EQ(enabledSteps(), Enabled({false, false, true, true, true}));

    w.uploadImage();
    EXPECT_EQ(emulated->getImage(), image);
    EXPECT_TRUE(emulated->getFaults().isEmpty()) << emulated->getFaults().joinIntoString("; ");
    EXPECT_EQ(boxesShown(), juce::StringArray(upgradedBox));
    EXPECT_EQ(dialogs.shown(Kind::message)[0].messageKind, MessageKind::information);

    // Back at the start, the image still loaded.
    EXPECT_EQ(w.getCurrentStep(), -1);
    EXPECT_EQ(w.getProgress(), 0.0);
    EXPECT_EQ(enabledSteps(), onlyConnect);
    EXPECT_TRUE(w.getProductPortName().isEmpty());
    EXPECT_TRUE(w.getUpgradePortName().isEmpty());
    EXPECT_EQ(w.getHeadingText(), "Firmware Upgrade");
    // Screen readers were told each new heading once.
    EXPECT_EQ(dialogs.announced(),
              juce::StringArray({"Connecting...", "Erasing...", "Installing...", "Resetting...",
                                 "Firmware Upgrade"}))
        << dialogs.announced().joinIntoString("|");
    // The image outlives the run but the ports do not: a second upgrade would have to go through
    // steps 1 to 3 again, because the engine is closed and both port names are empty.
    EXPECT_EQ(w.getUploadEngine()->getImageSize(), image.size());
    EXPECT_FALSE(w.getUploadEngine()->isOpen());
    EXPECT_FALSE(w.isUploading());
    // Each scripted answer was used up, so no dialog the test counted on failed to appear.
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.describe();
}

TEST_F(WizardSteps, PickersAreAskedAsModalDialogsAroundTheWizard)
{
    makeWizard();
    connectPicking();
    wizard->requestUpgradeMode();
    openUpgradePortPicking();
    const auto pickers = dialogs.shown(Kind::modalDialog);
    // One picker for step 1 and one for step 3. Erase, between them, asks nothing.
    ASSERT_EQ(pickers.size(), 2u);
    for (const auto& picker : pickers)
    {
        EXPECT_EQ(picker.title, "Choose Your Korvo Device");
        EXPECT_EQ(picker.text, "DeviceSelectComponent");
        EXPECT_EQ(picker.options.centreAround, wizard.get());
        EXPECT_FALSE(picker.options.resizable);
        EXPECT_TRUE(picker.options.nativeTitleBar);
        EXPECT_TRUE(picker.options.escapeCloses);
    }
}

TEST_F(WizardSteps, UploadDisablesEveryStepAndCannotBeClosedWhileItRuns)
{
    UpgradeFaults slow;
    // The delay stretches the upload so that the 1 ms timer below gets a turn while it runs. It is
    // given to the product only after step 4, which keeps the earlier steps quick.
    ASSERT_TRUE(UpgradeFaults::parse("delay=20", slow).wasOk());
    readyToUpgrade(patternImage(2 * 512));
    product()->setFaults(slow);

    // What a close request meets while the upload runs: the dialog's own guard (the one
    // runWizardDialogModal gives its window) and the main window's question.
    GuardedDialogWindow window(
        *wizard,
        [this]
        {
            DialogOptions options;
            // The two questions have opposite senses: refuseToCloseWhileUploading() returns true
            // when it refuses, mayClose returns true when the window may go. Asking also shows the
            // refusal box, so each attempt to close leaves one box behind.
            options.mayClose = [this] { return !wizard->refuseToCloseWhileUploading(); };
            return options;
        }(),
        false);
    // The window has to be visible from the start, since being hidden is how the test recognises
    // that it was closed.
    window.setVisible(true);

    struct During : juce::Timer
    {
        std::function<void()> check;
        void timerCallback() override { check(); }
    } during;
    int checks = 0;
    Enabled enabledDuringUpload;
    // This runs from the message loop that uploadImage() keeps turning while it waits for the
    // product. Timer calls before the upload has begun, or after the one check, return at once.
    during.check = [&]
    {
        if (!wizard->isUploading() || checks > 0)
            return;
        // Counted before the attempts, so that a timer call arriving while one of them is handled
        // does not start a second round.
        ++checks;
        enabledDuringUpload = enabledSteps();
        window.closeButtonPressed();
        // The call goes through the base class, where keyPressed() is public, and still reaches
        // the window's own handling of the escape key.
        static_cast<juce::Component&>(window).keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_TRUE(wizard->refuseToCloseWhileUploading());
    };
    during.startTimer(1);
    wizard->uploadImage();
    during.stopTimer();

    ASSERT_EQ(checks, 1);
    EXPECT_EQ(enabledDuringUpload, Enabled(5, false));
    EXPECT_TRUE(window.isVisible());
    // Three refusals, each told, and then the upload ended well.
    const auto refusals = dialogs.shown(Kind::messageAsync);
    // One for the close button, one for the escape key and one for the direct question. They are
    // asynchronous boxes: one that waited for the user would hold up the upload it is warning
    // about.
    ASSERT_EQ(refusals.size(), 3u) << dialogs.describe();
    for (const auto& refusal : refusals)
    {
        EXPECT_EQ(refusal.title, korvo::FirmwareUpgrade::uploadRunningTitle);
        EXPECT_EQ(refusal.text, korvo::FirmwareUpgrade::uploadRunningText);
    }
    EXPECT_EQ(product()->getImage(), patternImage(2 * 512));
    EXPECT_TRUE(boxesShown().contains(upgradedBox)) << dialogs.describe();

    // Once it has ended, the window closes and nothing more is refused.
    EXPECT_FALSE(wizard->refuseToCloseWhileUploading());
    static_cast<juce::Component&>(window).keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(window.isVisible());
    // The fixture's pointer still holds the wizard, so the window gives it up before going out of
    // scope.
    window.clearContentComponent();
}

TEST_F(WizardSteps, BoxesAskedForDuringTheUploadDoNotWaitForTheUser)
{
    UpgradeFaults slow;
    ASSERT_TRUE(UpgradeFaults::parse("delay=20", slow).wasOk());
    readyToUpgrade(patternImage(2 * 512));
    product()->setFaults(slow);

    // F1 (About) and "Update Device Name", reaching the wizard inside the upload's waits.
    CallbackTimer during;
    bool asked = false;
    during.act = [&]
    {
        if (!wizard->isUploading() || asked)
            return;
        // Set before acting, so that a timer call nested in the key's handling cannot ask a second
        // time and spoil the expected list.
        asked = true;
        wizard->keyPressed(juce::KeyPress(juce::KeyPress::F1Key));
        // triggerClick() only posts the click. It is handled in a later turn of the upload's
        // message loop, after the F1 box, which fixes the order of the two texts expected below.
        wizard->getUpdateNameButton().triggerClick();
    };
    during.startTimer(1);
    wizard->uploadImage();
    during.stopTimer();

    ASSERT_TRUE(asked);
    // Both were shown without waiting, and the upload went on to its end.
    juce::StringArray duringUpload;
    // Both kinds of box are collected with their kind in front, so a box that did wait would show
    // up as a difference in the text. Only the outcome's box is left out.
    for (const auto& shown : dialogs.shown())
        if ((shown.kind == Kind::message || shown.kind == Kind::messageAsync) &&
            shown.title != "Firmware Upgrade Success")
            duringUpload.add(toString(shown.kind) + ": " + shown.text);
    EXPECT_EQ(duringUpload.joinIntoString("\n"),
              "message (async): " + MakerInfo::noticeLine() +
                  "\nmessage (async): " + korvo::UpgradeHelpers::deviceNameHelpForThisSystem())
        << dialogs.describe();
    EXPECT_EQ(product()->getImage(), patternImage(2 * 512));

    // Once the upload has ended they are the usual boxes again.
    wizard->keyPressed(juce::KeyPress(juce::KeyPress::F1Key));
    EXPECT_EQ(dialogs.shown().back().kind, Kind::message);
}

TEST_F(WizardSteps, WhatTheUserDoesWhileAStepPausesActsOnceThePauseHasEnded)
{
    // The pauses run the message loop: what the user does meanwhile would start a step, a
    // box or a close inside the step still running. It is held, and taken once the pause
    // has ended, in order, as the message loop would have taken it had it not run.
    auto settings = testSettings;
    // The pause has to last several turns of the 1 ms timer, or isPausing() might never be seen as
    // true.
    settings.pauseMs = 5;
    struct Row
    {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> step;
        int stepAfter;
    };
    // Each row separates the way to the pausing step from the step itself, so the timer starts
    // only for the latter. `stepAfter` is where that step ends on its own; input taken too early
    // would change it or add a box.
    const Row rows[] = {
        {"Erase, after the request",
         [&]
         {
             makeWizard(108, false, settings);
             connectPicking();
         },
         [&] { wizard->requestUpgradeMode(); }, 1},
        {"Activate, before the picker",
         [&]
         {
             makeWizard(108, false, settings);
             connectPicking();
             wizard->requestUpgradeMode();
         },
         [&] { openUpgradePortPicking(); }, 2},
        {"Upgrade, after the upload", [&] { readyToUpgrade(patternImage(512), settings); },
         [&] { wizard->uploadImage(); }, -1},
        {"Connect, waiting for a product",
         [&]
         {
             // The product's input is taken away for good, as the rows share one hub. That is why
             // this row comes last: the rows before it need the product.
             midi.hub().removePorts({"Quilla 3 mini"}, {});
             makeWizard(108, false, settings);
         },
         [&]
         {
             // Cancels the picker that follows the wait. No step is then done, which gives the -1
             // of this row.
             dialogs.answerDialog(0);
             wizard->connectToProduct();
         },
         -1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        row.setUp();
        CallbackTimer during;
        int tries = 0;
        // Acts once, in the first pause the timer meets. A step may pause more than once, and a
        // second round would hold a second click and a second key, leaving two boxes and test mode
        // switched twice.
        during.act = [&]
        {
            if (!wizard->isPausing() || tries > 0)
                return;
            ++tries;
            const auto shownBefore = dialogs.shown().size();
            wizard->buttonClicked(&wizard->getUpdateNameButton());
            // The key counts as handled although nothing happens yet: keyPressed() returns true
            // while test mode stays off. A close, by contrast, gets a plain no from
            // allowClosing().
            EXPECT_TRUE(wizard->keyPressed(juce::KeyPress('T')));
            EXPECT_FALSE(wizard->allowClosing());
            EXPECT_EQ(dialogs.shown().size(), shownBefore) << dialogs.describe();
            EXPECT_FALSE(wizard->isInTestMode());
        };
        during.startTimer(1);
        row.step();
        during.stopTimer();
        EXPECT_EQ(tries, 1);
        EXPECT_FALSE(wizard->isPausing());
        EXPECT_EQ(wizard->getCurrentStep(), row.stepAfter);

        // Counted after the step but before the message loop runs again, so the step's own dialogs
        // are not taken for the held click's box.
        const auto shownAfterTheStep = dialogs.shown().size();
        // The held input is delivered by the message loop, not by the step as it returns. Without
        // these 20 ms neither the key nor the click would have been taken yet.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_TRUE(wizard->isInTestMode()) << "the key was taken after the pause";
        ASSERT_EQ(dialogs.shown().size(), shownAfterTheStep + 1) << dialogs.describe();
        EXPECT_EQ(dialogs.shown().back().text,
                  korvo::UpgradeHelpers::deviceNameHelpForThisSystem());
    }
}

TEST_F(WizardSteps, SleepWarningIsShownInTheNoteWhileTheUploadRuns)
{
    struct Case
    {
        const char* what;
        const char* refusal; // the inhibitor's, empty: it grants
    };
    // An empty text makes the inhibitor grant the request. Any other text is the reason it refuses
    // with, and the wizard is expected to quote that reason in the note.
    const std::vector<Case> cases{{"held", ""}, {"not held", "no system bus"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto settings = testSettings;
        const auto inhibitor = std::make_shared<RecordingSleepInhibitor>(c.refusal);
        settings.sleepInhibitor = inhibitor;
        readyToUpgrade(patternImage(2 * 512), settings);
        UpgradeFaults slow;
        ASSERT_TRUE(UpgradeFaults::parse("delay=20", slow).wasOk());
        product()->setFaults(slow);
        const auto noteBefore = wizard->getNote().getText();
        // The dialogs' record runs on from one case to the next. In the second case it already
        // holds the first success box, which must not be counted again.
        const auto boxesBefore = boxesShown().size();

        struct During : juce::Timer
        {
            std::function<void()> look;
            void timerCallback() override { look(); }
        } during;
        juce::StringArray notesDuringUpload;
        during.look = [&]
        {
            // Only distinct notes are kept, so the comparison with a single text also proves that
            // the note was right from the first look to the last: a late or changing warning would
            // leave two entries.
            if (wizard->isUploading())
                notesDuringUpload.addIfNotAlreadyThere(wizard->getNote().getText());
        };
        during.startTimer(1);
        wizard->uploadImage();
        during.stopTimer();

        // The upload asks once whether or not the request is granted, and afterwards no hold is
        // left alive, so the system can sleep again.
        EXPECT_EQ(inhibitor->asked.size(), 1u);
        EXPECT_EQ(inhibitor->holdsAlive(), 0);
        const juce::String expected =
            juce::String(c.refusal).isEmpty() ? noteBefore : korvo::UpgraderTexts::maySleep(c.refusal);
        EXPECT_EQ(notesDuringUpload, juce::StringArray(expected));
        EXPECT_EQ(wizard->getNote().getText(), noteBefore) << "the note is back after the upload";
        // No box about it: the only one is the outcome's.
        auto boxes = boxesShown();
        boxes.removeRange(0, boxesBefore);
        EXPECT_EQ(boxes, juce::StringArray(upgradedBox));
    }
}

TEST_F(WizardSteps, PowerCycleReplyIsASuccessWithTheProductsInstructions)
{
    UpgradeFaults faults;
    // The fault takes effect at the reset, after the blocks have been written. That is why the
    // image is complete and the outcome is an information box instead of an error.
    ASSERT_TRUE(UpgradeFaults::parse("powercycle=reset", faults).wasOk());
    readyToUpgrade(patternImage(512));
    product()->setFaults(faults);

    wizard->uploadImage();
    EXPECT_EQ(product()->getImage(), patternImage(512));
    ASSERT_EQ(dialogs.shown(Kind::message).size(), 1u) << dialogs.describe();
    const auto box = dialogs.shown(Kind::message)[0];
    EXPECT_EQ(box.messageKind, MessageKind::information);
    EXPECT_EQ(box.title, "Firmware Upgrade Success");
    EXPECT_EQ(box.text, juce::String(korvo::UploadTexts::powerCycle) + "\nThe firmware from " +
                            validImageName + " is now installed.");
    EXPECT_EQ(wizard->getCurrentStep(), -1);
    EXPECT_EQ(enabledSteps(), onlyConnect);
}

//==============================================================================
// The failures, one row each: what the user sees and where the wizard stands after.

TEST_F(WizardSteps, Step1WaitsForAProductCountingInTheTitle)
{
    // Each setup leaves no product that can be spoken to: the product's input is not there
    // yet, then only another maker's device is.
    const std::vector<std::function<void()>> setups{
        [this] { midi.hub().removePorts({"Quilla 3 mini"}, {}); },
        [this]
        {
            // The setups build on each other: the first took the product's input, this one takes
            // its output as well. What is left is a device that is present but is not one the
            // wizard looks for.
            midi.hub().removePorts({}, {"Quilla 3 mini"});
            EmulatedDevices::addDevice(midi.sharedHub(), "Other synth");
        },
    };
    for (size_t i = 0; i < setups.size(); ++i)
    {
        SCOPED_TRACE(i);
        setups[i]();
        auto& w = makeWizard();
        TitleRecorder recorder(w);
        juce::String titleAtPicker;
        // Reads the title at the moment the picker opens, which shows that the count had finished
        // by then, and cancels with 0.
        dialogs.answerDialog(
            [&](juce::Component&)
            {
                titleAtPicker = recorder.window.getName();
                return 0;
            });
        w.connectToProduct();
        EXPECT_EQ(titleAtPicker, "Firmware Upgrade: (5)");
        // Five rounds of waiting and then the plain title, because the cancelled pick leaves no
        // product to name.
        EXPECT_EQ(recorder.titles,
                  juce::StringArray({"Firmware Upgrade: (1)", "Firmware Upgrade: (2)",
                                     "Firmware Upgrade: (3)", "Firmware Upgrade: (4)",
                                     "Firmware Upgrade: (5)", "Firmware Upgrade"}));
        EXPECT_EQ(w.getCurrentStep(), -1);
        EXPECT_EQ(enabledSteps(), onlyConnect);
    }
}

TEST_F(WizardSteps, Step1WithInputsPresentAsksAtOnce)
{
    auto& w = makeWizard();
    TitleRecorder recorder(w);
    // Gives the title something to lose. Without it the return to the base title could not be told
    // from a title that was never touched.
    w.showInTitle("Quilla 3 mini");
    dialogs.answerDialog(0);
    w.connectToProduct();
    // Cancelled: the title is the base title again, nothing counted.
    EXPECT_EQ(recorder.titles,
              juce::StringArray({"Firmware Upgrade: Quilla 3 mini", "Firmware Upgrade"}));
    EXPECT_EQ(w.getCurrentStep(), -1);
}

namespace
{
class Step1Refusals : public WizardSteps
{
protected:
    // The upgrade port is spelled with other capitals and with text before and after the usual
    // name. Step 1 has to recognise it all the same, or it would be refused with the text for
    // unknown devices.
    Step1Refusals() : WizardSteps({"Quilla 3 mini", "USB KORVO firmware Upgrade 1", "Other synth"})
    {
    }
};
} // namespace

TEST_F(Step1Refusals, UpgradeModePortOrUnknownPortIsRefused)
{
    struct Row
    {
        const char* port;
        const char* text;
    };
    const Row rows[] = {
        {"USB KORVO firmware Upgrade 1",
         "It looks like your device is already in firmware upgrade mode. \nPlease turn off and "
         "turn on the device and try again."},
        {"Other synth", "This device is not able to be upgraded by this software."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.port);
        auto& w = makeWizard();
        // A product picked before does not survive a refused pick.
        connectPicking();
        ASSERT_EQ(w.getCurrentStep(), 0);
        connectPicking(row.port);
        // The boxes of both rows add up in one record, so only the latest one belongs to this row.
        EXPECT_EQ(boxesShown().strings.getLast(), juce::String("Firmware Upgrade|") + row.text);
        EXPECT_EQ(dialogs.shown().back().messageKind, MessageKind::information);
        EXPECT_EQ(w.getCurrentStep(), -1);
        // The product goes together with the port: the pid was 108 after the first pick and is
        // 2000 after the refused one.
        EXPECT_EQ(w.getCurrentPid(), 2000);
        EXPECT_EQ(enabledSteps(), onlyConnect);
    }
}

namespace
{
class TwoOfAKind : public WizardSteps
{
protected:
    TwoOfAKind() : WizardSteps({"Quilla 3 mini", "Quilla 3 mini"}) {}
};
} // namespace

TEST_F(TwoOfAKind, APortShownByTwoDevicesIsRefusedInStepOneAndInTestMode)
{
    // Test mode lifts the refusal of unknown ports but not this one: the port name alone cannot
    // tell which of the two devices would get the request.
    for (const bool testMode : {false, true})
    {
        SCOPED_TRACE(testMode ? "test mode" : "");
        auto& w = makeWizard();
        if (testMode)
            w.keyPressed(juce::KeyPress('T'));
        ASSERT_EQ(w.isInTestMode(), testMode);
        connectPicking();
        EXPECT_EQ(boxesShown().strings.getLast(),
                  "Firmware Upgrade|2 devices show the port \"Quilla 3 mini\": connect only the "
                  "device you want to update.");
        EXPECT_EQ(w.getCurrentStep(), -1);
        EXPECT_EQ(w.getCurrentPid(), 2000);
        EXPECT_EQ(enabledSteps(), onlyConnect);
        // Erase, were it clicked, has no port to send the request to.
        w.requestUpgradeMode();
        EXPECT_TRUE(traffic.sentByPort().empty());
    }
}

TEST_F(WizardSteps, Step2CountsTheDevicesShowingThePortAgain)
{
    // A second product of the same name plugged in after step 1: refused as two there from
    // the start are, nothing sent, and the wizard is back at step 1.
    auto& w = makeWizard();
    connectPicking();
    ASSERT_EQ(w.getCurrentStep(), 0);
    // A second device with the name already picked. The wizard remembers the port by name, so the
    // pick that was unambiguous in step 1 no longer is, and step 2 has to count again before
    // sending.
    EmulatedDevices::addDevice(midi.sharedHub(), "Quilla 3 mini");
    w.requestUpgradeMode();
    EXPECT_EQ(boxesShown(), juce::StringArray("Firmware Upgrade|2 devices show the port \"Quilla "
                                              "3 mini\": connect only the device you want to "
                                              "update."));
    EXPECT_EQ(dialogs.shown().back().messageKind, MessageKind::information);
    EXPECT_TRUE(traffic.sentByPort().empty());
    EXPECT_EQ(w.getCurrentStep(), -1);
    EXPECT_EQ(enabledSteps(), onlyConnect);
    EXPECT_TRUE(w.getProductPortName().isEmpty());
    // Erase, were it clicked again, has no port to send the request to.
    w.requestUpgradeMode();
    EXPECT_TRUE(traffic.sentByPort().empty());
    // The text differs from the first refusal because the port name was cleared: this time the
    // wizard stops for want of a device before it could count any.
    EXPECT_EQ(boxesShown().strings.getLast(), "Midi Device|No device selected");
}

TEST_F(WizardSteps, ClosedAfterStep2ItWaitsForTheProductOrSaysHowToRescueIt)
{
    // The common start of the message, ending in a space so that each row can append how the
    // command would get its image: a named file, the file already loaded, or the server.
    const juce::String notShown =
        "Firmware Upgrade|The product did not show its \"Korvo firmware upgrade\" ports: it is "
        "not in firmware upgrade mode. If it shows them later, finish the upgrade with: plim "
        "upgrade --rescue --product \"Quilla 3 mini\" ";
    struct Row
    {
        const char* what;
        bool server;
        const char* faults;
        bool erase;
        bool loadImage;
        juce::String box; // empty: none
    };
    // The box needs two things together: an upgrade request that was sent and a product that did
    // not follow it. The first row never sends one although its product would stay silent; in the
    // second the product follows.
    const Row rows[] = {
        {"step 1 only", false, "silent=request", false, false, {}},
        {"in upgrade mode", false, "", true, false, {}},
        {"never in upgrade mode", false, "silent=request", true, false,
         notShown + "--file IMAGE.bin"},
        {"never in upgrade mode, an image loaded", false, "silent=request", true, true,
         notShown + "--file \"" +
             images.getFolder().getChildFile(validImageName).getFullPathName() + "\""},
        {"never in upgrade mode, server mode", true, "silent=request", true, false,
         notShown + "--server"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto& w = makeWizard(108, row.server);
        UpgradeFaults faults;
        ASSERT_TRUE(UpgradeFaults::parse(row.faults, faults).wasOk());
        // The fault has to be in place before Erase, as it concerns the answer to the request. An
        // empty text parses as no fault at all.
        product()->setFaults(faults);
        connectPicking();
        if (row.erase)
            w.requestUpgradeMode();
        // Step 4 is called without step 3, since this product never shows an upgrade port to open.
        // The image is loaded all the same, and its full path then appears in the command.
        if (row.loadImage)
            obtainImageFromFile(validImageName, patternImage(512));
        const auto boxesBefore = boxesShown();
        const auto sentBefore = traffic.sentByPort()[upgradePort].size();

        // The wizard agrees to close in each row. The box tells the user how to finish later; it
        // does not keep the window open.
        EXPECT_TRUE(w.allowClosing());
        auto boxes = boxesShown();
        boxes.removeRange(0, boxesBefore.size());
        EXPECT_EQ(boxes, row.box.isEmpty() ? juce::StringArray() : juce::StringArray(row.box));
        if (row.box.isNotEmpty())
        {
            EXPECT_EQ(dialogs.shown().back().messageKind, MessageKind::warning);
        }
        EXPECT_EQ(traffic.sentByPort()[upgradePort].size(), sentBefore)
            << "the closing reset comes as the wizard goes";
    }
}

TEST_F(WizardSteps, Step3RefusesAnUpgradePortShownByTwoProducts)
{
    auto& w = makeWizard();
    connectPicking();
    w.requestUpgradeMode();
    ASSERT_TRUE(product()->isInUpgradeMode());
    // Another product enters upgrade mode meanwhile: its port has the same name.
    EmulatedDevices::addDevice(midi.sharedHub(), "Korvo firmware upgrade@TarnPro X");
    // The picker is answered by name, and two devices now share that name. Opening either could
    // send the image to the wrong product, so step 3 refuses and the wizard stays where Erase left
    // it.
    openUpgradePortPicking();
    EXPECT_EQ(boxesShown().strings.getLast(),
              "Midi Device|2 devices show the port \"Korvo firmware upgrade\": connect only the "
              "device you want to update.");
    EXPECT_EQ(w.getCurrentStep(), 1);
    EXPECT_EQ(enabledSteps(), Enabled({true, true, true, false, false}));
    EXPECT_FALSE(w.getUploadEngine()->isOpen());
}

TEST_F(Step1Refusals, TestModeTakesAnUnknownPortAsTheOpeningProduct)
{
    // Opened for pid 109 while the ports belong to others, so a pid of 109 after the pick can only
    // come from the product the wizard was opened for.
    auto& w = makeWizard(109);
    TitleRecorder recorder(w);
    w.keyPressed(juce::KeyPress('T'));
    ASSERT_TRUE(w.isInTestMode());
    connectPicking("Other synth");
    EXPECT_EQ(boxesShown().size(), 0) << dialogs.describe();
    EXPECT_EQ(w.getCurrentPid(), 109);
    EXPECT_EQ(static_cast<int>(w.getProduct()), 109);
    EXPECT_EQ(w.getProductPortName(), "Other synth");
    // In test mode the base title ends in a full stop, which here comes before the colon and the
    // product's name.
    EXPECT_EQ(recorder.window.getName(), "Firmware Upgrade.: Quilla 4 mini");
    EXPECT_EQ(w.getCurrentStep(), 0);

    // A known port still names its own product in test mode.
    connectPicking("Quilla 3 mini");
    EXPECT_EQ(w.getCurrentPid(), 108);
    EXPECT_EQ(recorder.window.getName(), "Firmware Upgrade.: Quilla 3 mini");
}

TEST_F(WizardSteps, Step2WithoutItsExactPortSaysSoAndSendsNothing)
{
    auto& w = makeWizard();
    connectPicking();
    midi.hub().removePorts({}, {"Quilla 3 mini"});
    // The replacement differs from the picked name in capitals only. The output is matched
    // exactly, so this port does not stand in for the missing one and gets no message.
    midi.hub().addPorts(std::make_shared<SilentDevice>(), {}, {"QUILLA 3 MINI"});
    w.requestUpgradeMode();
    EXPECT_EQ(boxesShown(), juce::StringArray("Midi Device|Quilla 3 mini: device does not exist"));
    EXPECT_FALSE(product()->isInUpgradeMode());
    EXPECT_EQ(traffic.sentByPort().count("QUILLA 3 MINI"), 0u);
    // Unlike the refusal of two equal ports, this failure keeps the pick, so Erase can be clicked
    // again once the port is back.
    EXPECT_EQ(w.getCurrentStep(), 0);
    EXPECT_EQ(enabledSteps(), Enabled({true, true, false, false, false}));
}

namespace
{
class RequestForms : public WizardSteps
{
protected:
    // Three products that are asked in different ways. Each has its own port, so the messages
    // recorded for one row do not mix with those of another.
    RequestForms() : WizardSteps({"Quil-la 3", "Ostrels V", "Quilla 3 mini"}) {}
};
} // namespace

TEST_F(RequestForms, Step2SendsTheRequestOfThePickedProduct)
{
    struct Row
    {
        const char* port;
        int pid;
        std::vector<Bytes> messages;
    };
    // Goes before each system exclusive message, also when a product gets two of them, so "Quil-la
    // 3" is sent four messages and "Ostrels V" two.
    const Bytes marker{0x8F, 0x7F, 0x7F};
    const Row rows[] = {
        {"Quil-la 3",
         101,
         {marker,
          {0xF0, 0x1D, 0x03, 0x00, 0x65, 0x00, 0x7F, 0x7F, 0xF7},
          marker,
          {0xF0, 0x1D, 0x03, 0x00, 0x65, 0x55, 0x7F, 0xF7}}},
        {"Ostrels V", 26, {marker, {0xF0, 0x1D, 0x03, 0x00, 0x55, 0x55, 0x7F, 0xF7}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.port);
        ASSERT_EQ(static_cast<int>(korvo::Product::fromDeviceName(row.port)), row.pid);
        const int upgradeId = korvo::upgradeRequestPid(row.pid);
        auto expected = row.messages;
        // Fills in the number the request carries, which upgradeRequestPid() derives from the pid;
        // the values in the table at these two places are overwritten. The three-byte markers are
        // too short and are skipped.
        for (auto& m : expected)
            if (m.size() > 4)
            {
                // A MIDI data byte holds seven bits, so the number is split. For example 130 would
                // become 130 >> 7 = 1 and 130 & 0x7F = 2.
                m[3] = upgradeId >> 7;
                m[4] = upgradeId & 0x7F;
            }
        makeWizard();
        connectPicking(row.port);
        wizard->requestUpgradeMode();
        EXPECT_EQ(traffic.sentByPort()[row.port], expected);
        EXPECT_EQ(wizard->getCurrentStep(), 1);
    }
}

TEST_F(WizardSteps, Step3RefusalsLeaveTheWizardAfterStep2)
{
    // The port picked in step 3 must be the product's upgrade port, and it must open.
    midi.hub().addPorts(std::make_shared<SilentDevice>(), {},
                        {"Output only Korvo firmware upgrade"});
    struct Row
    {
        const char* port;
        MessageKind kind;
        const char* box;
    };
    // The first port opens but is not an upgrade port, which the user can correct, hence a
    // warning. The second has the right words in its name but only an output, so opening its input
    // fails with an error.
    const Row rows[] = {
        {"Quilla 3 mini", MessageKind::warning,
         "Step 3|Please select the unit \"Korvo firmware upgrade\""},
        {"Output only Korvo firmware upgrade", MessageKind::error,
         "Midi Device|Could not open the selected MIDI input device: Output only Korvo firmware "
         "upgrade. Another program, such as a music program, may be using it: close it and try "
         "again."},
    };
    // One wizard serves both rows: a refusal leaves it after step 2, so the next row can click
    // Activate again without repeating Connect and Erase.
    auto& w = makeWizard();
    connectPicking();
    w.requestUpgradeMode();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.port);
        openUpgradePortPicking(row.port);
        EXPECT_EQ(boxesShown().strings.getLast(), row.box);
        EXPECT_EQ(dialogs.shown().back().messageKind, row.kind);
        EXPECT_EQ(w.getCurrentStep(), 1);
        EXPECT_EQ(enabledSteps(), Enabled({true, true, true, false, false}));
        EXPECT_FALSE(w.getUploadEngine()->isOpen());
    }

    // Cancelled: nothing shown, the same state.
    const auto shownBefore = dialogs.shown().size();
    dialogs.answerDialog(0);
    w.openUpgradePort();
    // The one new entry is the picker itself. No box follows a cancelled pick.
    EXPECT_EQ(dialogs.shown().size(), shownBefore + 1);
    EXPECT_EQ(w.getCurrentStep(), 1);
    EXPECT_EQ(enabledSteps(), Enabled({true, true, true, false, false}));
}

TEST_F(WizardSteps, Step3InTestModeStartsOnAnyPort)
{
    auto& w = makeWizard();
    connectPicking();
    w.requestUpgradeMode();
    // Pressed only after Erase, so the first two steps run under the normal rules and just the
    // check of step 3 is lifted. The product's ordinary port, refused in the test above, is then
    // opened.
    w.keyPressed(juce::KeyPress('T'));
    ASSERT_TRUE(w.isInTestMode());
    openUpgradePortPicking("Quilla 3 mini");
    EXPECT_TRUE(dialogs.shown(Kind::message).empty()) << dialogs.describe();
    EXPECT_TRUE(w.getUploadEngine()->isOpen());
    EXPECT_EQ(w.getCurrentStep(), 2);
}

TEST_F(WizardSteps, Step4FileModeCancelAndRefusal)
{
    auto& w = makeWizard(108, false);
    connectPicking();
    w.requestUpgradeMode();
    openUpgradePortPicking();

    dialogs.answerFileCancelled();
    w.obtainImage();
    EXPECT_TRUE(dialogs.shown(Kind::message).empty());
    EXPECT_EQ(w.getCurrentStep(), 2);
    // Clicking step 4 turns Erase off even when the chooser is cancelled; it was still on after
    // Activate. Upgrade stays off because no image is loaded.
    EXPECT_EQ(enabledSteps(), Enabled({false, false, true, true, false}));

    // A file named for another family is refused; the chooser starts there next time.
    obtainImageFromFile("tarn_pro_xs_v2.bin", patternImage(512));
    EXPECT_EQ(boxesShown(), juce::StringArray("Load File|Not the matching firmware!"));
    EXPECT_EQ(dialogs.shown().back().messageKind, MessageKind::warning);
    EXPECT_EQ(w.getCurrentStep(), 2);
    EXPECT_EQ(enabledSteps(), Enabled({false, false, true, true, false}));
    EXPECT_EQ(w.getUploadEngine()->getImageSize(), 0u);

    // A file of the right name but not of an image's size is refused at once, unread
    // when it is too large.
    for (std::size_t size : {std::size_t(511), std::size_t(70000)})
    {
        // 511 is one byte less than the smallest image accepted in these tests, 512, and 70000 is
        // too large. The name is a valid one, so the size is the only ground for refusing.
        obtainImageFromFile("quilla_3_mini_v8.bin", patternImage(size));
        EXPECT_EQ(boxesShown().strings.getLast(), "Load File|Firmware Error!") << size;
        EXPECT_EQ(w.getCurrentStep(), 2);
        EXPECT_EQ(enabledSteps(), Enabled({false, false, true, true, false}));
    }

    // Leading spaces, capitals and an upper-case extension do not matter to the file rule.
    obtainImageFromFile("  Quilla_3_MINI_v9.BIN", patternImage(1024));
    const auto choosers = dialogs.shown(Kind::fileToOpen);
    // The cancelled chooser, the file of another family, the two wrong sizes and the accepted file
    // make five. The last one starts at the file picked in the fourth, although that file was
    // refused.
    ASSERT_EQ(choosers.size(), 5u);
    EXPECT_EQ(choosers[4].start.getFileName(), "quilla_3_mini_v8.bin");
    EXPECT_EQ(w.getCurrentStep(), 3);
    EXPECT_EQ(w.getUploadEngine()->getImageSize(), 1024u);
}

namespace
{
class OtherProducts : public WizardSteps
{
protected:
    OtherProducts() : WizardSteps({"Quilla 3 mini", "Tarn Pro XS", "Quil-la 3"}) {}
};
} // namespace

TEST_F(OtherProducts, FileRuleIsTheEnginesProductAndSomeProductsHaveNone)
{
    ASSERT_EQ(static_cast<int>(korvo::Product::fromDeviceName("Tarn Pro XS")), 130);
    auto& w = makeWizard();
    connectPicking();
    w.requestUpgradeMode();
    openUpgradePortPicking();
    ASSERT_EQ(w.getUploadEngine()->getPid(), 108);

    // Picking another product later does not change the engine made before, nor the rule.
    // (The Quilla left upgrade mode first: while it shows its upgrade port, step 1 offers
    // its rescue instead of the port picker.)
    midi.hub().removePorts({upgradePort}, {upgradePort});
    connectPicking("Tarn Pro XS");
    EXPECT_EQ(w.getCurrentPid(), 130);
    EXPECT_EQ(w.getUploadEngine()->getPid(), 108);
    // This name would suit the product picked last, pid 130. It is refused because the engine was
    // made for pid 108 in step 3, and the engine's pid decides the rule.
    obtainImageFromFile("tarn_pro_xs_v2.bin", patternImage(512));
    EXPECT_EQ(boxesShown(), juce::StringArray("Load File|Not the matching firmware!"));

    // A product without a file rule takes any file.
    makeWizard();
    connectPicking("Quil-la 3");
    // Step 4 straight after step 1: no engine exists yet, so it is made here for the product just
    // picked, pid 101. The current step goes to 3 although steps 2 and 3 were not run.
    obtainImageFromFile("anything at all.bin", patternImage(512));
    EXPECT_EQ(wizard->getUploadEngine()->getPid(), 101);
    EXPECT_EQ(wizard->getCurrentStep(), 3);
}

namespace
{
struct UploadFailure
{
    const char* faults;
    const char* message;
};

class Step5Failure : public WizardSteps, public ::testing::WithParamInterface<UploadFailure>
{
};
} // namespace

TEST_P(Step5Failure, IsShownAndTheWizardStartsOver)
{
    readyToUpgrade(patternImage(3 * 512));
    UpgradeFaults faults;
    ASSERT_TRUE(UpgradeFaults::parse(GetParam().faults, faults).wasOk());
    // Set after step 4, so the product answers normally until the upload and each fault meets the
    // phase it is meant for.
    product()->setFaults(faults);

    wizard->uploadImage();
    EXPECT_EQ(boxesShown().strings.getLast(), juce::String("Firmware Upgrade Error|") +
                                                  GetParam().message + "\n\n" +
                                                  korvo::FirmwareUpgrade::finishAfterFailedUpload);
    EXPECT_EQ(dialogs.shown().back().messageKind, MessageKind::error);
    // A failed upload goes back to the start just as a successful one does, and the ports have to
    // be picked again. The box therefore adds how to finish the upgrade.
    EXPECT_EQ(wizard->getCurrentStep(), -1);
    EXPECT_EQ(wizard->getProgress(), 0.0);
    EXPECT_EQ(enabledSteps(), onlyConnect);
    EXPECT_EQ(wizard->getHeadingText(), "Firmware Upgrade");
    EXPECT_TRUE(wizard->getProductPortName().isEmpty());
    EXPECT_TRUE(wizard->getUpgradePortName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Phases, Step5Failure,
    ::testing::Values(UploadFailure{"silent=connect", "Could not connect to hardware"},
                      UploadFailure{"silent=erase", "Could not erase existing firmware"},
                      UploadFailure{"silent=write:1", "Could not write new firmware"},
                      UploadFailure{"vanish=1", "Could not write new firmware"}));

TEST_F(WizardSteps, Step5WithoutPortsOrImage)
{
    // Upgrade straight away: the engine is made on the spot and has nothing open.
    auto& w = makeWizard();
    w.uploadImage();
    const juce::String howToFinish =
        juce::String("\n\n") + korvo::FirmwareUpgrade::finishAfterFailedUpload;
    EXPECT_EQ(
        boxesShown(),
        juce::StringArray("Firmware Upgrade Error|No MIDI input device is open" + howToFinish));
    EXPECT_EQ(w.getCurrentStep(), -1);

    // Ports open but no image loaded.
    connectPicking();
    // The same wizard goes on after its failed upload, which shows that the engine made on the
    // spot does not get in the way of a normal run. Step 4 is left out on purpose.
    w.requestUpgradeMode();
    openUpgradePortPicking();
    w.uploadImage();
    EXPECT_EQ(boxesShown().strings.getLast(),
              "Firmware Upgrade Error|Firmware Error!" + howToFinish);
}

namespace
{
/** Another program holds a port: the product's own output (busy=out) or the upgrade-mode
    ports it shows after Erase (busy=upgrade). */
struct HeldPort
{
    // The port name and, after the bar, the fault the device starts with. The fixture's
    // constructor takes it whole, while the product is still looked up by the bare name.
    const char* entry;
    /** The step that meets the held port: Erase (1) or Activate (2). */
    int failingStep;
    const char* box;
    // The wizard stays after the last step that worked, one less than `failingStep`: a held output
    // leaves it at 0 and a held upgrade port at 1. The failed step can then be clicked again.
    int stepAfter;
    Enabled enabledAfter;
};

class HeldPorts : public WizardSteps, public ::testing::WithParamInterface<HeldPort>
{
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so it can already choose the
    // device here.
    HeldPorts() : WizardSteps({GetParam().entry}) {}
};
} // namespace

TEST_P(HeldPorts, TheFailureIsAnErrorBoxNamingThePortAndWhatToDo)
{
    auto& w = makeWizard();
    connectPicking();
    ASSERT_EQ(w.getCurrentStep(), 0);
    w.requestUpgradeMode();
    if (GetParam().failingStep == 2)
    {
        // Erase has to have worked without a box first, or the single box compared below could
        // come from the wrong step.
        ASSERT_TRUE(boxesShown().isEmpty()) << dialogs.describe();
        ASSERT_TRUE(product()->isInUpgradeMode());
        openUpgradePortPicking();
    }
    else
    {
        EXPECT_FALSE(product()->isInUpgradeMode());
        EXPECT_TRUE(traffic.sentByPort().empty()) << "nothing reached the product";
    }
    EXPECT_EQ(boxesShown(), juce::StringArray(GetParam().box));
    EXPECT_EQ(dialogs.shown().back().messageKind, MessageKind::error);
    EXPECT_EQ(w.getCurrentStep(), GetParam().stepAfter);
    EXPECT_EQ(enabledSteps(), GetParam().enabledAfter);
}

INSTANTIATE_TEST_SUITE_P(
    EraseAndActivate, HeldPorts,
    ::testing::Values(
        HeldPort{"Quilla 3 mini|busy=out", 1,
                 "Midi Device|Quilla 3 mini: could not open device. Another program, such as a "
                 "music program, may be using it: close it and try again.",
                 0, Enabled({true, true, false, false, false})},
        HeldPort{"Quilla 3 mini|busy=upgrade", 2,
                 "Midi Device|Could not open the selected MIDI input device: Korvo firmware "
                 "upgrade. Another program, such as a music program, may be using it: close it "
                 "and try again.",
                 1, Enabled({true, true, true, false, false})}));
