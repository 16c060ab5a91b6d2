// The controller-port rules on a given list of output names, as the command-line
// tool uses them (the editor's port dialog tests cover them on the backend's list).
#include "device/ControllerPorts.h"

#include <gtest/gtest.h>

TEST(ControllerPorts, OfferedNamesKeepOrderDropDuplicatesBlanksAndOthers)
{
    const juce::StringArray outputs{
        "Quilla 3 mini", "QUILLA 4 ZIVO port 2", "Korvo MIDI 1", "Korvo firmware upgrade",
        "Other synth",   "Quilla 3 mini",        "   ",          "",
        "quilla 3 mini"};
    EXPECT_EQ(DeviceSelectHelper::offeredNames(outputs),
              juce::StringArray(
                  {"Quilla 3 mini", "QUILLA 4 ZIVO port 2", "Korvo MIDI 1", "quilla 3 mini"}))
        << "duplicates compare exactly: another letter case is another port";
}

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
        EXPECT_EQ(getFirstDevnamByPidRange(isPidInRange, c.outputs), c.expected)
            << c.outputs.joinIntoString(", ");

    // Only offered names count, whatever the predicate accepts.
    EXPECT_EQ(getFirstDevnamByPidRange([](int pid) { return pid != 2000; },
                                       {"Tarn Pro X", "Quilla 4S zivo"}),
              "Quilla 4S zivo");
}
