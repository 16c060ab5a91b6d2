// The floor for the start-up and idle benchmarks: the smallest JUCE program that opens a
// window like the editor's (same size, native title bar, fixed size), built
// with the same JUCE library. It quits on Escape or its close button.
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class BareWindow : public juce::DocumentWindow
{
public:
    BareWindow()
        : juce::DocumentWindow("Bare JUCE window", juce::Colour(0xffeeeeee),
                               juce::DocumentWindow::minimiseButton |
                                   juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(true);
        auto content = std::make_unique<juce::Component>();
        content->setSize(979, 434);
        setContentOwned(content.release(), true);
        centreWithSize(getWidth(), getHeight());
        setVisible(true);
        setResizable(false, false);
    }

    void closeButtonPressed() override { juce::JUCEApplication::quit(); }

    bool keyPressed(const juce::KeyPress& key) override
    {
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            juce::JUCEApplication::quit();
            return true;
        }
        return juce::DocumentWindow::keyPressed(key);
    }
};

class BareApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bare JUCE window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override { window = std::make_unique<BareWindow>(); }
    void shutdown() override { window = nullptr; }

private:
    std::unique_ptr<BareWindow> window;
};
} // namespace

START_JUCE_APPLICATION(BareApp)
