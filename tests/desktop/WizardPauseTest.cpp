// The wizard's pauses on a real window: the message loop runs through them, so what the
// window is asked to show meanwhile is drawn, not held until the step has ended; a key
// typed meanwhile is held and goes where the focus is once the step has ended.
#include "support/CallbackTimer.h"
#include "ui/WizardFixture.h"

#include <functional>

namespace
{
/** A small part of the wizard that asks to be drawn again every few milliseconds while
    the wizard pauses, and counts the times it is drawn then. */
class PaintProbe : public juce::Component, private juce::Timer
{
public:
    explicit PaintProbe(const korvo::FirmwareUpgradeComponent& watched) : wizard(watched) {}

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        if (wizard.isPausing())
            ++paintsWhilePausing;
    }

    void start() { startTimer(5); }
    void stop() { stopTimer(); }

    int paintsWhilePausing = 0;

private:
    void timerCallback() override
    {
        if (wizard.isPausing())
            repaint();
    }

    const korvo::FirmwareUpgradeComponent& wizard;
};

class WizardPauseTest : public WizardTests::WizardTest
{
};
} // namespace

TEST_F(WizardPauseTest, TheWindowIsDrawnWhileAStepPauses)
{
    // Erase pauses 28 times after its request: 280 ms at this length.
    auto settings = WizardTests::testSettings;
    settings.pauseMs = 10;
    auto& w = makeWizard(108, false, settings);
    PaintProbe probe(w);
    probe.setBounds(0, 0, 8, 8);
    w.addAndMakeVisible(probe);
    w.addToDesktop(0);
    w.setVisible(true);

    dialogs.answerDialog(WizardTests::pickDevice("Quilla 3 mini"));
    w.connectToProduct();
    ASSERT_EQ(w.getCurrentStep(), 0) << dialogs.describe();

    probe.start();
    w.requestUpgradeMode();
    probe.stop();

    EXPECT_EQ(w.getCurrentStep(), 1);
    EXPECT_FALSE(w.isPausing());
    EXPECT_GT(probe.paintsWhilePausing, 0) << "the window stayed as it was through the pause";

    w.removeChildComponent(&probe);
    w.removeFromDesktop();
}

TEST_F(WizardPauseTest, AKeyTypedDuringAPauseGoesWhereTheFocusIsOnceTheStepHasEnded)
{
    // Return on Erase, and Return again while Erase pauses: the second one is taken once
    // Erase has ended and the focus has moved on to Activate, which it then presses.
    auto settings = WizardTests::testSettings;
    settings.pauseMs = 10;
    auto& w = makeWizard(108, false, settings);
    w.addToDesktop(0);
    w.setVisible(true);
    dialogs.answerDialog(WizardTests::pickDevice("Quilla 3 mini"));
    w.connectToProduct();
    ASSERT_EQ(w.getCurrentStep(), 0) << dialogs.describe();
    auto& erase = w.getStepButton(1);
    erase.grabKeyboardFocus();
    ASSERT_TRUE(erase.hasKeyboardFocus(false));

    CallbackTimer during;
    bool typed = false;
    during.act = [&]
    {
        if (!w.isPausing() || typed)
            return;
        typed = true;
        w.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    };
    during.startTimer(1);
    dialogs.answerDialog(WizardTests::pickDevice("Korvo firmware upgrade"));
    w.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(eventually([&] { return w.getCurrentStep() == 2; })) << dialogs.describe();
    during.stopTimer();

    EXPECT_TRUE(typed);
    EXPECT_EQ(traffic.sentByPort()["Quilla 3 mini"].size(), 2u) << "one request, not two";
    EXPECT_EQ(w.getUpgradePortName(), "Korvo firmware upgrade");
    w.removeFromDesktop();
}
