// Finding the controller on a given list of output names, as the command-line tool and
// the editor's port following use it.
#include "device/ControllerPorts.h"

#include <gtest/gtest.h>

TEST(ControllerPorts, FirstPortOfAnEditableModelInAGivenList)
{
    struct Case
    {
        juce::StringArray outputs;
        const char* expected;
    };
    const std::vector<Case> cases{
        {{"Korvo MIDI 1", "Quilla 4 mini", "Quilla 3 mini"}, "Quilla 4 mini"},
        {{"Quilla 3 mini", "Quilla 4 mini"}, "Quilla 3 mini"},
        {{"Korvo MIDI 1", "Other synth", "Tarn Pro X"}, ""},
        {{"Quilla 3S", "Quilla 3 mini"}, "Quilla 3 mini"},
        {{"Quilla 4 mini"}, "Quilla 4 mini"},
        {{"Tarn Pro X", "Quilla 4 mini MIDI 1"}, "Quilla 4 mini MIDI 1"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstControllerPort(isPidInRange, c.outputs), c.expected)
            << c.outputs.joinIntoString(", ");

    // Only offered names count, whatever the predicate accepts.
    EXPECT_EQ(
        firstControllerPort([](int pid) { return pid != 2000; }, {"Tarn Pro X", "Quilla 4S zivo"}),
        "Quilla 4S zivo");
}
