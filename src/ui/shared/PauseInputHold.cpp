/*
 * Queues input as closures while a wait runs, then posts each one as a message of its own. Held
 * keys go into the same queue as other input, so the two keep their common order.
 */
#include "ui/shared/PauseInputHold.h"

PauseInputHold::PauseInputHold(juce::Component& ownerToUse) : owner(ownerToUse) {}

PauseInputHold::~PauseInputHold() = default;

void PauseInputHold::pauseThrough(const std::function<void()>& wait)
{
    {
        const juce::ScopedValueSetter<bool> holding(pausing, true);
        wait();
    }
    // The setter has put the former value back, so true here means this pause was nested in
    // another.
    if (pausing)
        return; // the pause around this one hands it on
    for (auto& input : std::exchange(held, {}))
        juce::MessageManager::callAsync(
            [safe = juce::Component::SafePointer<juce::Component>(&owner),
             input = std::move(input)]
            {
                // The owner may be deleted before this message runs; the input is then dropped.
                if (safe != nullptr)
                    input();
            });
}

void PauseInputHold::hold(std::function<void()> input)
{
    held.push_back(std::move(input));
}

void PauseInputHold::holdKey(const juce::KeyPress& key)
{
    hold(
        [this, key]
        {
            if (auto* peer = owner.getPeer())
                peer->handleKeyPress(key);
            else
                owner.keyPressed(key);
        });
}

void PauseInputHold::holdKeysOf(juce::Component& part)
{
    part.addKeyListener(this);
}

void PauseInputHold::stopHoldingKeysOf(juce::Component& part)
{
    part.removeKeyListener(this);
}

bool PauseInputHold::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // Outside a pause, false lets the part handle the key as usual.
    if (!pausing)
        return false;
    holdKey(key);
    return true;
}
