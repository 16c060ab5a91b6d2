// A sleep inhibitor for tests: grants a hold or refuses with a reason, records what it was
// asked, and tells how many of its holds are alive.
#pragma once

#include "base/SystemSleep.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

class RecordingSleepInhibitor : public SystemSleep::Inhibitor
{
public:
    /** Refuses with `reason` when it is not empty; grants otherwise. */
    explicit RecordingSleepInhibitor(juce::String reason = {}) : refusal(std::move(reason)) {}

    SystemSleep::Held hold(const juce::String& who, const juce::String& why) override
    {
        asked.push_back({who, why});
        if (refusal.isNotEmpty())
            return {nullptr, refusal};
        return {std::make_unique<CountedHold>(alive), {}};
    }

    /** The holds given out and not yet let go. */
    int holdsAlive() const { return alive.load(); }

    struct Request
    {
        juce::String who, why;
    };
    std::vector<Request> asked;

private:
    struct CountedHold : SystemSleep::Hold
    {
        explicit CountedHold(std::atomic<int>& counter) : count(counter) { ++count; }
        ~CountedHold() override { --count; }
        std::atomic<int>& count;
    };

    const juce::String refusal;
    std::atomic<int> alive{0};
};
