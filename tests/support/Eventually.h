// Waiting in tests for something another thread or the message loop brings about.
#pragma once

#include <juce_events/juce_events.h>

#include <chrono>

/** Polls `condition` while running the message loop, for at most `limitMs`. */
template <class Condition> bool eventually(Condition condition, int limitMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}
