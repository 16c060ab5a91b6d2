// Which MIDI outputs the editor and the command-line tool take for the
// controller, and the first one they pick without asking.
#include "device/ControllerPorts.h"
#include "support/ScopedVirtualMidi.h"

#include <gtest/gtest.h>

TEST(ControllerPorts, PortNameTest)
{
    struct Case
    {
        const char* name;
        bool valid;
    };
    const std::vector<Case> cases{
        {"Quilla 3 mini", true},        {"quilla 4 MINI midi 1", true},
        {"QUILLA 4 ZIVO port 2", true}, {"Korvo MIDI 1", true},
        {"korvo usb midi", true},       {"Korvo firmware upgrade", false}, // no "midi"
        {"Quilla 3S", false},           {"Zivo mini", false},              // no "Quilla"
        {"Other synth", false},         {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceSelectHelper::validDeviceName(c.name), c.valid) << c.name;
}

TEST(ControllerPorts, OfferedNamesKeepOrderDropDuplicatesBlanksAndOthers)
{
    const juce::StringArray outputs{
        "Quilla 3 mini", "QUILLA 4 ZIVO port 2", "Korvo MIDI 1", "Korvo firmware upgrade",
        "Other synth",   "Quilla 3 mini",        "   ",          "",
        "quilla 3 mini"};
    EXPECT_EQ(DeviceSelectHelper::offeredNames(outputs),
              juce::StringArray(
                  {"Quilla 3 mini", "QUILLA 4 ZIVO port 2", "Korvo MIDI 1", "quilla 3 mini"}));

    ScopedVirtualMidi midi(outputs);
    EXPECT_EQ(DeviceSelectHelper::getDeviceNames(), DeviceSelectHelper::offeredNames(outputs))
        << "the same from the backend's own list";
}

TEST(ControllerPorts, FirstPortOfAnEditableModel)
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
        {{"Quilla 3S", "Quilla 3 mini"}, "Quilla 3 mini"}, // an S model is no controller
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getFirstDevnamByPidRange(isPidInRange, c.outputs), c.expected)
            << c.outputs.joinIntoString(", ");

    // Another predicate: the first port of any known product among the offered ones.
    EXPECT_EQ(getFirstDevnamByPidRange([](int pid) { return pid != 2000; },
                                       {"Korvo MIDI 1", "Quilla 4S zivo"}),
              "Quilla 4S zivo");

    ScopedVirtualMidi midi({"Other synth", "Quilla 4 mini"});
    EXPECT_EQ(getFirstDevnamByPidRange(isPidInRange), "Quilla 4 mini");
}

TEST(ControllerPorts, ModelRangeAndModelIndex)
{
    struct Case
    {
        int pid;
        bool inRange;
        int index;
    };
    for (const auto& c : std::vector<Case>{
             {107, false, 0}, {108, true, 0}, {109, true, 1}, {110, false, 0}, {2000, false, 0}})
    {
        EXPECT_EQ(isPidInRange(c.pid), c.inRange) << c.pid;
        EXPECT_EQ(pid_conv2_isel(c.pid), c.index) << c.pid;
    }
}
