// How long one transfer of the parameter block takes through the virtual MIDI
// backend, against the pauses the transfer format itself prescribes (2 ms
// after the start, 1 ms after every second message: 21 ms). The ratio says
// how much the program adds on top of what the controller asks for.
#include "device/DeviceState.h"
#include "emulator/EmulatedController.h"
#include "emulator/EmulatedDevices.h"
#include "midi/MidiPorts.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int transfers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    auto hub = EmulatedDevices::makeHub({"Quilla 3 mini"});
    DeviceState state;
    state.setCurrentOutputDevice("Quilla 3 mini");

    constexpr double floorMs = 2.0 + 19.0;
    std::vector<double> times;
    times.reserve((size_t)transfers);
    for (int i = 0; i < transfers; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        if (state.sendCurrentMapping(*hub).failed())
        {
            std::fprintf(stderr, "transfer failed\n");
            return 1;
        }
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }

    const auto controller = hub->findDevice<EmulatedController>("Quilla 3 mini");
    if (controller == nullptr || controller->getCompletedTransfers() != transfers ||
        controller->getFirstFault().has_value())
    {
        std::fprintf(stderr, "the emulated controller did not decode every transfer\n");
        return 1;
    }

    std::sort(times.begin(), times.end());
    double sum = 0;
    for (auto t : times)
        sum += t;
    const double mean = sum / (double)times.size();
    const double median = times[times.size() / 2];
    std::printf("transfers: %d\n", transfers);
    std::printf("floor (mandated pauses): %.3f ms\n", floorMs);
    std::printf("mean: %.3f ms  median: %.3f ms  worst: %.3f ms\n", mean, median, times.back());
    std::printf("ratio mean/floor: %.3f  median/floor: %.3f\n", mean / floorMs, median / floorMs);

    return 0;
}
