// Opening the wizard: the hub warning, the dialog it is shown in, the values set at
// opening, and the reset sent when the dialog has closed.
#include "WizardFixture.h"

#include "emulator/EmulatedDevices.h"
#include "ui/upgrader/FirmwareUpgrade.h"

using namespace WizardTests;

namespace
{
const char* const hubWarning =
    "\n* IMPORTANT WARNING! *\n\nFAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR "
    "DEVICE!!\n\n- Connect ONLY the device you want to update\n- Make sure the power supply is "
    "connected (if any)\n- Connect device directly to computer (no hub)\n- Do not touch device "
    "during firmware update";

class OpeningTheWizard : public WizardTest
{
protected:
    OpeningTheWizard() : WizardTest({"Quilla 3 mini", "Korvo firmware upgrade"}) {}
};
} // namespace

TEST_F(OpeningTheWizard, DecliningTheWarningBuildsNoWizard)
{
    dialogs.answerOkCancel(false);
    EXPECT_EQ(
        korvo::FirmwareUpgrade::runWizardDialogModal(*ports, dialogs, 108, nullptr, true, true), 0);

    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.describe();
    const auto& warning = dialogs.shown()[0];
    EXPECT_EQ(warning.kind, Kind::okCancel);
    // Under the information symbol, as the box always was; its text does the warning.
    EXPECT_EQ(warning.messageKind, MessageKind::information);
    EXPECT_EQ(warning.title, "Firmware Upgrader about to start");
    EXPECT_EQ(warning.text, hubWarning);
    // No wizard, so no closing reset either.
    EXPECT_TRUE(traffic.sentByPort().empty());
}

TEST_F(OpeningTheWizard, ShowsTheWizardModallyAndResetsWhenItCloses)
{
    juce::Component editor;
    juce::Component::SafePointer<korvo::FirmwareUpgradeComponent> toldOpen;

    dialogs.answerOkCancel(true);
    bool sawWizard = false;
    dialogs.answerDialog(
        [&](juce::Component& content)
        {
            auto* shownWizard = dynamic_cast<korvo::FirmwareUpgradeComponent*>(&content);
            if (shownWizard == nullptr)
                return 0;
            sawWizard = true;
            // The opener is told which wizard is up, to ask it whether it uploads.
            EXPECT_EQ(toldOpen.getComponent(), shownWizard);
            EXPECT_EQ(shownWizard->getWidth(), 514);
            EXPECT_EQ(shownWizard->getHeight(), 491);
            EXPECT_EQ(shownWizard->getCurrentPid(), 109);
            EXPECT_FALSE(shownWizard->isUsingServer());
            EXPECT_FALSE(shownWizard->isInTestMode());
            EXPECT_EQ(shownWizard->getSettings().macMajor, korvo::macMajorForThisSystem());
            // Nothing has been sent yet: the reset comes when the dialog has closed.
            EXPECT_TRUE(traffic.sentByPort().empty());
            return 0; // the window's close button
        });
    EXPECT_EQ(korvo::FirmwareUpgrade::runWizardDialogModal(*ports, dialogs, 109, &editor, true,
                                                           false, &toldOpen),
              0);
    EXPECT_TRUE(sawWizard);
    EXPECT_EQ(toldOpen.getComponent(), nullptr);

    const auto dialog = dialogs.shown(Kind::modalDialog);
    ASSERT_EQ(dialog.size(), 1u) << dialogs.describe();
    EXPECT_EQ(dialog[0].title, "Firmware Upgrade");
    EXPECT_EQ(dialog[0].options.centreAround, &editor);
    EXPECT_FALSE(dialog[0].options.resizable);
    EXPECT_TRUE(dialog[0].options.nativeTitleBar);
    EXPECT_TRUE(dialog[0].options.escapeCloses);
    ASSERT_NE(dialog[0].options.mayClose, nullptr);
    // With no upload running the dialog may close, and says nothing about it.
    EXPECT_TRUE(dialog[0].options.mayClose());
    EXPECT_EQ(dialogs.shown().size(), 2u);

    const auto sent = traffic.sentByPort();
    ASSERT_EQ(sent.count("Korvo firmware upgrade"), 1u);
    EXPECT_EQ(decodeFrames(sent.at("Korvo firmware upgrade")), std::vector<Bytes>{resetFrame()});
}

TEST_F(OpeningTheWizard, WithoutTheWarningTheWizardOpensAtOnce)
{
    dialogs.answerDialog(7);
    EXPECT_EQ(
        korvo::FirmwareUpgrade::runWizardDialogModal(*ports, dialogs, 108, nullptr, false, true),
        7);
    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.describe();
    EXPECT_EQ(dialogs.shown()[0].kind, Kind::modalDialog);
}

TEST_F(WizardTest, ClosedAfterStep2ItsDialogWaitsForTheProductToResetIt)
{
    // The product shows its upgrade port only a moment after the dialog's close button was
    // pressed: the dialog waits for it, and the closing reset reaches it.
    UpgradeFaults ignoresTheRequest;
    ASSERT_TRUE(UpgradeFaults::parse("silent=request", ignoresTheRequest).wasOk());
    midi.device<EmulatedUpgradeProduct>("Quilla 3 mini")->setFaults(ignoresTheRequest);
    struct Later : juce::Timer
    {
        std::function<void()> act;
        void timerCallback() override
        {
            stopTimer();
            act();
        }
    } inUpgradeMode;
    inUpgradeMode.act = [this]
    { EmulatedDevices::addDevice(midi.sharedHub(), "Korvo firmware upgrade@Quilla 3 mini"); };

    bool mayClose = false;
    dialogs.answerDialog(
        [&](juce::Component& content)
        {
            auto& shown = dynamic_cast<korvo::FirmwareUpgradeComponent&>(content);
            dialogs.answerDialog(pickDevice("Quilla 3 mini"));
            shown.connectToProduct();
            shown.requestUpgradeMode();
            inUpgradeMode.startTimer(100);
            mayClose = dialogs.shown(Kind::modalDialog)[0].options.mayClose();
            return 0;
        });
    korvo::FirmwareUpgrade::runWizardDialogModal(*ports, dialogs, 108, nullptr, false, false);

    EXPECT_TRUE(mayClose);
    EXPECT_EQ(boxesShown().size(), 0) << dialogs.describe();
    const auto sent = traffic.sentByPort();
    ASSERT_EQ(sent.count("Korvo firmware upgrade"), 1u) << dialogs.describe();
    EXPECT_EQ(decodeFrames(sent.at("Korvo firmware upgrade")), std::vector<Bytes>{resetFrame()});
}
