// A test's hand inside the message loops that the code under test runs: a timer that calls
// `act` each time it fires (start it with startTimer, usually every millisecond).
#pragma once

#include <juce_events/juce_events.h>

#include <functional>

struct CallbackTimer : juce::Timer
{
    std::function<void()> act;
    void timerCallback() override { act(); }
};
