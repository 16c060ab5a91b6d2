// Input that comes while a window's step pauses. The pause runs the message loop, so the
// window is drawn and replies come in; but the step is still running further up the
// stack, so a click, a key or a close request cannot act at once: it is held, and handed
// back to the message loop, in order, once the pause has ended.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class PauseInputHold : private juce::KeyListener
{
public:
    /** `owner` is the content whose input is held; it must outlive the hold. */
    explicit PauseInputHold(juce::Component& owner);
    ~PauseInputHold() override;

    /** Runs `wait`, which runs the message loop, holding the input that comes meanwhile.
        Pauses may nest: the outermost one hands the input back. */
    void pauseThrough(const std::function<void()>& wait);
    bool isPausing() const { return pausing; }

    /** Keeps `input` until the running pause ends. */
    void hold(std::function<void()> input);
    /** Keeps a key typed during the pause, to be typed again afterwards to whatever has the
        keyboard focus then. */
    void holdKey(const juce::KeyPress& key);
    /** Holds the keys of `part` (a button, say) during pauses, before the part takes them;
        `part` must stay until stopHoldingKeysOf. */
    void holdKeysOf(juce::Component& part);
    void stopHoldingKeysOf(juce::Component& part);

private:
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override;

    juce::Component& owner;
    bool pausing = false;
    /** What the user did during the running pause, in order. */
    std::vector<std::function<void()>> held;

    JUCE_DECLARE_NON_COPYABLE(PauseInputHold)
};
