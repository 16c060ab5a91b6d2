// The wizard's pauses on a real window: the message loop runs through them, so what the
// window is asked to show meanwhile is drawn, not held until the step has ended.
#include "ui/WizardFixture.h"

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
