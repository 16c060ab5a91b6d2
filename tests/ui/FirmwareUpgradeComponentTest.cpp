// The wizard component apart from its steps: what it shows at opening and where, the
// progress and button rules, the title and the keys, the update-name help, and the reset
// it sends to products left in upgrade mode when it closes.
#include "WizardFixture.h"

#include "ui/shared/GuardedDialogWindow.h"
#include "ui/shared/MakerInfo.h"

using namespace WizardTests;
using korvo::FirmwareUpgradeComponent;

namespace
{
/** Holds the wizard in a dialog window kept off the screen, whose title it sets. */
struct WizardWindow : juce::DialogWindow
{
    // The last two base arguments let Escape close the window and keep it off the desktop. Passing
    // true with the content makes the window take its size from the wizard.
    explicit WizardWindow(juce::Component& wizard)
        : juce::DialogWindow("Firmware Upgrade", juce::Colours::lightgrey, true, false)
    {
        setContentNonOwned(&wizard, true);
    }
    // The window does not own the wizard, which the fixture holds, so it only lets go of it here.
    ~WizardWindow() override { clearContentComponent(); }
    // JUCE's own version of this method asserts, so a window with a close button has to override
    // it. Hiding leaves both the window and the wizard alive.
    void closeButtonPressed() override { setVisible(false); }
};

using WizardComponent = WizardTest;
} // namespace

TEST_F(WizardComponent, OpensWithItsTextsAndOnlyConnectEnabled)
{
    // The texts of the steps and the presence of a catalogue depend on the server mode, so every
    // check runs once for each.
    for (bool server : {true, false})
    {
        auto& w = makeWizard(109, server);
        SCOPED_TRACE(server);
        EXPECT_EQ(w.getWidth(), 514);
        EXPECT_EQ(w.getHeight(), 491);
        EXPECT_EQ(w.getHeadingText(), "Upgrade Progress");
        EXPECT_EQ(w.getProgress(), 0.0);
        // Steps count from 0 in the code and from 1 in the labels; -1 means that no step has been
        // reached.
        EXPECT_EQ(w.getCurrentStep(), -1);
        EXPECT_EQ(w.getCurrentPid(), 109);
        EXPECT_EQ(static_cast<int>(w.getProduct()), 109);
        EXPECT_EQ(w.isUsingServer(), server);
        // A catalogue tree exists from the start with the server and is an invalid tree without
        // it.
        EXPECT_EQ(w.getFirmwareCatalogue().isValid(), server);
        if (server)
        {
            EXPECT_EQ(w.getFirmwareCatalogue().getType().toString(), "firmwares");
        }
        EXPECT_EQ(w.getUploadEngine(), nullptr);
        EXPECT_EQ(enabledSteps(), std::vector<bool>({true, false, false, false, false}));
        EXPECT_TRUE(w.getUpdateNameButton().isEnabled());
        EXPECT_EQ(w.getUpdateNameButton().getButtonText(), "Update Device Name");
        EXPECT_EQ(w.getUpdateNameButton().getTooltip(),
                  "Click here to update the displaying name of your device.");
        EXPECT_EQ(w.getNoteCaption().getText(), "Note:");
        EXPECT_EQ(w.getNote().getText(),
                  "If your connected Korvo product model name does not appear on the pull-down "
                  "menu, select \"USB Audio Device\" as the MIDI In/Out device");
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(w.getStepButton(i).getButtonText(),
                      korvo::UpgradeHelpers::buttonNameForStep(i, server));
            EXPECT_EQ(w.getStepDescription(i).getText(),
                      korvo::UpgradeHelpers::descriptionForStep(i, server));
            EXPECT_EQ(w.getStepHeader(i).getText(), "Step " + juce::String(i + 1));
            EXPECT_EQ(w.getStepCaption(i).getText(), "Step " + juce::String(i + 1) + ":");
            EXPECT_EQ(w.getStepDescription(i).findColour(juce::Label::textColourId),
                      juce::Colours::black);
        }
        EXPECT_EQ(w.getProgressBar().findColour(juce::ProgressBar::foregroundColourId),
                  juce::Colours::skyblue);
    }
}

TEST_F(WizardComponent, LayoutAtItsOwnSize)
{
    auto& w = makeWizard();
    using R = juce::Rectangle<int>;
    EXPECT_EQ(w.getHeading().getBounds(), R(0, 10, 514, 20));
    EXPECT_EQ(w.getProgressBar().getBounds(), R(40, 36, 434, 24));
    for (int i = 0; i < 5; ++i)
    {
        // The five columns are 96 apart and centred as a block of 480, which gives the left edge:
        // (514 - 480) / 2 = 17. The fifth column therefore starts at 17 + 4 * 96 = 401.
        EXPECT_EQ(w.getStepHeader(i).getBounds(), R(17 + 96 * i, 66, 90, 20)) << i;
        EXPECT_EQ(w.getStepButton(i).getBounds(), R(17 + 96 * i, 92, 90, 20)) << i;
    }
    // Rows: Step 1, the note, Steps 2 to 5.
    const std::pair<juce::Label*, juce::Label*> rows[] = {
        {&w.getStepCaption(0), &w.getStepDescription(0)},
        {&w.getNoteCaption(), &w.getNote()},
        {&w.getStepCaption(1), &w.getStepDescription(1)},
        {&w.getStepCaption(2), &w.getStepDescription(2)},
        {&w.getStepCaption(3), &w.getStepDescription(3)},
        {&w.getStepCaption(4), &w.getStepDescription(4)},
    };
    // Rows are 56 apart: 50 for the text and a gap of 6. The note takes the second place, so Step
    // 2 starts at 242 and not at 186.
    const int rowY[] = {130, 186, 242, 298, 354, 410};
    for (int r = 0; r < 6; ++r)
    {
        EXPECT_EQ(rows[r].first->getBounds(), R(17, rowY[r], 70, 20)) << r;
        EXPECT_EQ(rows[r].second->getBounds(), R(93, rowY[r], 407, 50)) << r;
    }
    EXPECT_EQ(w.getUpdateNameButton().getBounds(), R(197, 446, 120, 20));

    // The layout follows the width.
    w.setSize(600, 491);
    // 86 more pixels of width move the left edge by half of that, from 17 to 60. The description
    // gains the other 43, from 407 to 450, and the centred button goes to (600 - 120) / 2 = 240.
    EXPECT_EQ(w.getStepButton(0).getX(), 60);
    EXPECT_EQ(w.getStepDescription(0).getWidth(), 600 - 130 - 20);
    EXPECT_EQ(w.getUpdateNameButton().getX(), 240);
}

TEST_F(WizardComponent, ProgressAndEnablementFollowTheStepReached)
{
    auto& w = makeWizard();
    struct Row
    {
        int step;
        double progress;
        int expectedStep;
        std::vector<bool> enabled;
    };
    // Progress is (step + 1) / 5, and the buttons up to the one after the reached step are
    // enabled, so a step can be repeated. After step 1 that gives 0.4 and three buttons. The last
    // two rows go back to the start, and anything below -1 counts as -1.
    const Row rows[] = {
        {0, 0.2, 0, {true, true, false, false, false}},
        {1, 0.4, 1, {true, true, true, false, false}},
        {2, 0.6, 2, {true, true, true, true, false}},
        {3, 0.8, 3, {true, true, true, true, true}},
        {4, 1.0, 4, {true, true, true, true, true}},
        {-1, 0.0, -1, {true, false, false, false, false}},
        {-7, 0.0, -1, {true, false, false, false, false}},
    };
    for (const auto& row : rows)
    {
        w.updateProgress(row.step);
        // Compared with a small tolerance, because fifths have no exact form in a double.
        EXPECT_DOUBLE_EQ(w.getProgress(), row.progress) << row.step;
        EXPECT_EQ(w.getCurrentStep(), row.expectedStep) << row.step;
        EXPECT_EQ(enabledSteps(), row.enabled) << row.step;
        EXPECT_TRUE(w.getUpdateNameButton().isEnabled());
    }

    // The last row left only the first button enabled, yet lifting the protection enables all
    // five. It does not bring back the state of the step reached; only updateProgress applies that
    // rule.
    w.protectUI(true);
    EXPECT_EQ(enabledSteps(), std::vector<bool>(5, false));
    w.protectUI(false);
    EXPECT_EQ(enabledSteps(), std::vector<bool>(5, true));

    // The partial progress fills the last fifth of the bar: 0.8 + 0.2 * done / total. Half way it
    // would show 0.9. It does not build on the step reached, which is still -1 here.
    const std::array<std::array<int, 2>, 3> partial{{{0, 515}, {512, 515}, {515, 515}}};
    const double expected[] = {0.8, 0.8 + 0.2 * 512.0 / 515.0, 1.0};
    for (size_t i = 0; i < partial.size(); ++i)
    {
        w.setPartialProgress(partial[i][0], partial[i][1]);
        EXPECT_DOUBLE_EQ(w.getProgress(), expected[i]);
    }
    w.setHeading("Installing...");
    EXPECT_EQ(w.getHeadingText(), "Installing...");
}

TEST_F(WizardComponent, TitleAndKeys)
{
    auto& w = makeWizard(108, true);
    WizardWindow window(w);
    // Sends one key straight to the wizard and returns the window's title afterwards, so each line
    // below reads as a key and its effect.
    const auto press = [&](int key)
    {
        EXPECT_FALSE(w.keyPressed(juce::KeyPress(key))) << "every key goes on to the dialog";
        return window.getName();
    };

    w.showInTitle("Quilla 3 mini");
    EXPECT_EQ(window.getName(), "Firmware Upgrade: Quilla 3 mini");
    // An empty name takes away the colon as well and leaves the plain title.
    w.showInTitle({});
    EXPECT_EQ(window.getName(), "Firmware Upgrade");

    // M switches the server mode, and the title shows [M] when it has just been switched off. This
    // wizard started with the server, so the first press turns it off and the second turns it on
    // again.
    EXPECT_EQ(press('M'), "Firmware Upgrade [M]");
    EXPECT_FALSE(w.isUsingServer());
    EXPECT_EQ(press('M'), "Firmware Upgrade");
    EXPECT_TRUE(w.isUsingServer());

    // Test mode is shown by a full stop after the base title, before the product name or the [M].
    EXPECT_EQ(press('T'), "Firmware Upgrade.");
    EXPECT_TRUE(w.isInTestMode());
    EXPECT_EQ(press('M'), "Firmware Upgrade. [M]");
    // A product name takes the place of the [M], although the server is still off.
    w.showInTitle("Quilla 3 mini");
    EXPECT_EQ(window.getName(), "Firmware Upgrade.: Quilla 3 mini");
    // T names neither the product nor the mode.
    EXPECT_EQ(press('T'), "Firmware Upgrade");
    EXPECT_FALSE(w.isInTestMode());
    EXPECT_EQ(press('m'), "Firmware Upgrade");

    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.describe();
    // The wizard does nothing with Escape itself; it returns false as for the other keys and
    // leaves closing to the dialog.
    press(juce::KeyPress::escapeKey);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.describe();
    press(juce::KeyPress::F1Key);
    // A fatal check, since the next line reads the first entry.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& about = dialogs.shown()[0];
    EXPECT_EQ(about.kind, Kind::message);
    EXPECT_EQ(about.messageKind, MessageKind::plain);
    EXPECT_EQ(about.title, "\n \nKorvo Firmware Upgrader\n\nV1.30  Build 72");
    EXPECT_EQ(about.text, MakerInfo::noticeLine());
    // The wizard's remembered title and the window's name must agree after all these changes.
    EXPECT_EQ(w.getTitleText(), window.getName());
}

TEST_F(WizardComponent, KeysReachingItsDialogWithNothingFocusedGoToTheWizardOnce)
{
    // A dialog just opened, or whose focused step button was just disabled, gets the keys
    // itself: they must still work, exactly once each.
    auto& w = makeWizard(108, true);
    GuardedDialogWindow window(w, DialogOptions::make("Firmware Upgrade", nullptr), false);
    // Called through Component, where keyPressed is public. The method is virtual, so the window's
    // own handling still runs.
    auto& asWindow = static_cast<juce::Component&>(window);
    asWindow.keyPressed(juce::KeyPress('M'));
    // M is a switch, so a key delivered twice would cancel itself and leave the server on. One
    // press with a changed mode proves a single delivery.
    EXPECT_FALSE(w.isUsingServer());
    EXPECT_EQ(w.getTitleText(), "Firmware Upgrade [M]");
    asWindow.keyPressed(juce::KeyPress('T'));
    EXPECT_TRUE(w.isInTestMode());
    asWindow.keyPressed(juce::KeyPress('T'));
    EXPECT_FALSE(w.isInTestMode());
}

TEST_F(WizardComponent, TitleWithoutAWindowIsOnlyRemembered)
{
    auto& w = makeWizard();
    // A plain document window and not a dialog, to show that the title is set on that kind of
    // window too.
    juce::DocumentWindow document("Other", juce::Colours::white, 0, false);
    w.showInTitle("Quilla 4 mini");
    // There is no window to name yet, so the text can only be read back from the wizard.
    EXPECT_EQ(w.getTitleText(), "Firmware Upgrade: Quilla 4 mini");

    document.setContentNonOwned(&w, true);
    w.showInTitle("Quilla 3 mini");
    EXPECT_EQ(document.getName(), "Firmware Upgrade: Quilla 3 mini");
    // Detaches the wizard before the document goes out of scope, as the fixture still holds it.
    document.clearContentComponent();
}

TEST_F(WizardComponent, UpdateNameShowsHelpForThisSystem)
{
    auto& w = makeWizard();
    w.getUpdateNameButton().triggerClick();
    // triggerClick only posts a message, so the loop has to run before the click is handled and
    // the box is recorded.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.describe();
    const auto& help = dialogs.shown()[0];
    EXPECT_EQ(help.kind, Kind::message);
    EXPECT_EQ(help.messageKind, MessageKind::plain);
    EXPECT_TRUE(help.title.isEmpty());
    EXPECT_EQ(help.text, korvo::UpgradeHelpers::deviceNameHelpForThisSystem());
    // Nothing was sent anywhere and no step ran.
    EXPECT_EQ(w.getCurrentStep(), -1);
}

//==============================================================================
namespace
{
/** Ports of products in upgrade mode and others, each with a device that keeps what it got. */
class ClosingReset : public WizardTest
{
protected:
    // The names probe the match from all sides: a product in normal mode, the exact name twice,
    // the name in other letter case, and the name with text around it.
    ClosingReset()
        : WizardTest({"Quilla 3 mini", "Korvo firmware upgrade", "korvo FIRMWARE upgrade",
                      "USB Korvo firmware upgrade 2", "Korvo firmware upgrade"})
    {
    }
};
} // namespace

TEST_F(ClosingReset, ReachesEveryUpgradePortEvenWhenNoStepRan)
{
    makeWizard();
    // Destroying the wizard is what sends the reset. No step has told it of a product, so it has
    // to find the ports by their names.
    wizard = nullptr;

    const auto sent = traffic.sentByPort();
    // The two ports of the same name are one name to open: the first of them.
    for (const char* port : {"Korvo firmware upgrade", "USB Korvo firmware upgrade 2"})
    {
        SCOPED_TRACE(port);
        ASSERT_EQ(sent.count(port), 1u);
        const auto& messages = sent.at(port);
        // If nothing had been sent, the checks on these frames would pass with zero of each; the
        // frame counts after the loop rule that out. Two resets on one port make 36 messages.
        const auto frames = decodeFrames(messages);
        // Marker and 17 nibble messages, nothing else.
        EXPECT_EQ(messages.size(), 18u * frames.size());
        for (const auto& frame : frames)
            EXPECT_EQ(frame, resetFrame());
    }
    // Each name in the list is opened once; two ports of one name are the first one twice.
    EXPECT_EQ(decodeFrames(sent.at("Korvo firmware upgrade")).size(), 2u);
    // The name is found anywhere in the port's name, here between "USB " and " 2".
    EXPECT_EQ(decodeFrames(sent.at("USB Korvo firmware upgrade 2")).size(), 1u);
    // Letter case counts; the product's normal port gets nothing.
    EXPECT_EQ(sent.count("korvo FIRMWARE upgrade"), 0u);
    EXPECT_EQ(sent.count("Quilla 3 mini"), 0u);
}

TEST_F(WizardComponent, ClosingResetWithoutUpgradePortsSendsNothing)
{
    makeWizard();
    // The closing search for ports still takes place, but none of the default fixture's ports has
    // the upgrade name, so no device receives a message.
    wizard = nullptr;
    EXPECT_TRUE(traffic.sentByPort().empty());
}
