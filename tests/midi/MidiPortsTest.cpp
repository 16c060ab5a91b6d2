// Choosing the backend: what the environment selects and logs, the test helper's hub, and
// how port names become emulated devices.
#include "midi/MidiPorts.h"
#include "emulator/EmulatedDevices.h"
#include "emulator/EmulatedUpgradeProduct.h"
#include "midi/JuceMidiBackend.h"
#include "midi/TrafficLog.h"
#include "support/MidiCollector.h"
#include "support/ScopedVirtualMidi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
// Sets (or with nullopt unsets) an environment variable for one scope.
class ScopedEnv
{
public:
    // The old value is copied before the new one is set, because setenv may invalidate the pointer
    // that getenv returned. A variable that was not set leaves saved empty, and the destructor
    // then unsets it again.
    ScopedEnv(const char* variable, std::optional<std::string> value) : name(variable)
    {
        if (const char* old = std::getenv(variable))
            saved = old;
        set(value);
    }
    // Objects for the same variable must end in reverse order of creation, as nested scopes do, or
    // an outdated value would be put back.
    ~ScopedEnv() { set(saved); }

private:
    void set(const std::optional<std::string>& value)
    {
        // An empty string still sets the variable. The cases below need that difference, since an
        // empty device list and a missing one give different ports.
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Only the pointer is kept, so the name must outlive this object. The callers pass string
    // literals.
    const char* name;
    std::optional<std::string> saved;
};
} // namespace

TEST(MidiPortsSelection, EnvironmentChoosesBackendAndVirtualPorts)
{
    using Names = std::optional<juce::StringArray>; // nullopt: the system's ports
    struct Case
    {
        std::optional<std::string> midi;
        std::optional<std::string> devices;
        Names expected;
    };
    // With "virtual" a missing list gives one Quilla 3 mini, while an empty list gives no ports at
    // all. Blanks, empty entries and duplicates in a list are kept. A device list alone does not
    // select the virtual backend, and neither does another spelling such as "VIRTUAL".
    const Case cases[] = {
        {"virtual", std::nullopt, juce::StringArray{"Quilla 3 mini"}},
        {"virtual", "Quilla 4 mini,,Other synth, Quilla 3 mini ,Quilla 4 mini",
         juce::StringArray{"Quilla 4 mini", "", "Other synth", " Quilla 3 mini ", "Quilla 4 mini"}},
        {"virtual", "", juce::StringArray{}},
        {std::nullopt, "Quilla 3 mini", std::nullopt},
        {"VIRTUAL", std::nullopt, std::nullopt},
        {"alsa", std::nullopt, std::nullopt},
    };
    // A log path set in the surrounding environment would wrap the backend in a TrafficLog, and
    // both casts below would then fail.
    ScopedEnv noLog("PLIM_MIDI_LOG", std::nullopt);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.midi.value_or("(unset)") + " / " + c.devices.value_or("(unset)"));
        // Both variables are restored at the end of each pass, and they have to be set before the
        // backend is made from them.
        ScopedEnv midi("PLIM_MIDI", c.midi);
        ScopedEnv devices("PLIM_VIRTUAL_DEVICES", c.devices);
        EmulatedDevices::FromEnvironment virtualDevices;
        auto backend = MidiPorts::makeBackendFromEnvironment(virtualDevices.hubFactory());
        // The system's port names depend on the machine, so for these cases just the type of the
        // backend is checked.
        if (!c.expected)
        {
            EXPECT_NE(dynamic_cast<MidiPorts::JuceMidiBackend*>(backend.get()), nullptr);
            continue;
        }
        auto* hub = dynamic_cast<VirtualMidiHub*>(backend.get());
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub->getInputNames(), *c.expected);
        EXPECT_EQ(hub->getOutputNames(), *c.expected);
    }
}

TEST(MidiPortsSelection, LogVariableWrapsTheChosenBackend)
{
    // Declared ahead of the backend, so the temporary file is still there when the backend writes
    // its last lines.
    juce::TemporaryFile log(".log");
    ScopedEnv logVariable("PLIM_MIDI_LOG", log.getFile().getFullPathName().toStdString());
    ScopedEnv midi("PLIM_MIDI", "virtual");
    ScopedEnv devices("PLIM_VIRTUAL_DEVICES", std::nullopt);

    EmulatedDevices::FromEnvironment virtualDevices;
    auto backend = MidiPorts::makeBackendFromEnvironment(virtualDevices.hubFactory());
    auto* logged = dynamic_cast<MidiPorts::TrafficLog*>(backend.get());
    ASSERT_NE(logged, nullptr);
    // The log is the outer layer and the chosen backend sits inside it, so code that needs the hub
    // has to go through getInner().
    EXPECT_NE(dynamic_cast<VirtualMidiHub*>(&logged->getInner()), nullptr);

    // What is sent reaches the file on flush() and when the backend goes.
    const auto send = [&](int note)
    { backend->openOutput("Quilla 3 mini")->sendMessageNow(juce::MidiMessage(0x8F, note, 0x7F)); };
    send(0x7F);
    backend->flush();
    // The time at the start of the line differs from run to run, so the comparison begins at the
    // direction.
    EXPECT_TRUE(log.getFile().loadFileAsString().endsWith("out \"Quilla 3 mini\" 8F 7F 7F\n"));
    send(0x7E);
    // There is no flush() before this: destroying the backend must itself write the second
    // message. From here on the pointer in logged is dangling and must not be used.
    backend = nullptr;
    EXPECT_TRUE(log.getFile().loadFileAsString().endsWith("out \"Quilla 3 mini\" 8F 7E 7F\n"));
}

TEST(MidiPortsSelection, WithoutEmulatedDevicesTheVirtualBackendHasNoPorts)
{
    ScopedEnv noLog("PLIM_MIDI_LOG", std::nullopt);
    ScopedEnv midi("PLIM_MIDI", "virtual");
    ScopedEnv devices("PLIM_VIRTUAL_DEVICES", "Quilla 3 mini");
    // No hub factory is passed, so the device list set above has no effect and the virtual backend
    // comes up empty.
    auto backend = MidiPorts::makeBackendFromEnvironment();
    ASSERT_NE(dynamic_cast<VirtualMidiHub*>(backend.get()), nullptr);
    EXPECT_TRUE(backend->getOutputNames().isEmpty());
}

TEST(ScopedVirtualMidiHelper, EachHasAFreshHubWithTheNamedDevices)
{
    // Both helpers are alive at the same time, which shows that the second does not replace or
    // extend the hub of the first.
    ScopedVirtualMidi outer({"Quilla 3 mini", "Other synth"});
    ScopedVirtualMidi inner({"Quilla 4 mini"});
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments. The one-name list below has no comma and needs none.
    EXPECT_EQ(outer.hub().getOutputNames(), (juce::StringArray{"Quilla 3 mini", "Other synth"}));
    EXPECT_EQ(inner.hub().getOutputNames(), juce::StringArray{"Quilla 4 mini"});
    EXPECT_EQ(inner.controller("Quilla 4 mini")->getProduct(), 109);
    EXPECT_EQ(outer.controller("Quilla 3 mini")->getProduct(), 108);
    EXPECT_NE(outer.silent("Other synth"), nullptr);
}

TEST(EmulatedDevicesNames, SplitAtCommasKeepingNamesAsWritten)
{
    struct Case
    {
        const char* text;
        juce::StringArray names;
    };
    // Text with n commas gives n + 1 names, so "a,,b" gives three and "," gives two blank ones.
    // Empty text is the exception and gives none. Nothing is trimmed or merged.
    const Case cases[] = {
        {"Quilla 3 mini", {"Quilla 3 mini"}},
        {"Quilla 3 mini,Other synth", {"Quilla 3 mini", "Other synth"}},
        {"a,,b", {"a", "", "b"}},
        {" a , b ", {" a ", " b "}},
        {"Twin,Twin", {"Twin", "Twin"}},
        {",", {"", ""}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmulatedDevices::parseNames(c.text), c.names) << '"' << c.text << '"';
}

TEST(EmulatedDevicesNames, QuillaMinisGetAControllerCataloguedProductsAnUpgradeModeOthersSilence)
{
    struct Case
    {
        const char* name;
        // For the checks below, zero just says that no controller is expected. Whether the device
        // is silent is decided by the catalogue lookup in the loop.
        int controllerPid; // 0: a silent device
    };
    // Letter case and surrounding blanks do not matter when a device is chosen for a name, but a
    // near miss such as "Quilla 3" gets no controller.
    const Case cases[] = {
        {"Quilla 3 mini", 108},
        {"Quilla 4 mini", 109},
        {"QUILLA 4 MINI", 109},
        {" Quilla 3 mini ", 108},
        {"Quilla 3", 0},
        {"Quilla 3S", 0},
        {"Other synth", 0},
        {"Korvo firmware upgrade", 0},
        {"", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto hub = EmulatedDevices::makeHub({c.name});
        auto controller = hub->findDevice<EmulatedController>(c.name);
        EXPECT_EQ(controller != nullptr, c.controllerPid != 0);
        // Every catalogued product also answers firmware upgrades; only other names are silent.
        const bool catalogued = !korvo::Product::fromDeviceName(c.name).isUnknown();
        // The upgrade product and the silent device exclude each other: a catalogued name has the
        // first, any other name the second. The controller is checked apart from them, because one
        // port can hold a controller and an upgrade product together.
        EXPECT_EQ(hub->findDevice<EmulatedUpgradeProduct>(c.name) != nullptr, catalogued);
        EXPECT_EQ(hub->findDevice<SilentDevice>(c.name) != nullptr, !catalogued);
        if (controller != nullptr)
        {
            EXPECT_EQ(static_cast<int>(controller->getProduct()), c.controllerPid);
        }
    }
}

TEST(JuceMidiBackendPorts, UnknownNamesOpenNothing)
{
    MidiPorts::JuceMidiBackend system;
    MidiCollector collector;
    // The random identifier makes a clash with a real port practically impossible, so the test
    // does not depend on the ports of the machine. The check that follows confirms it for outputs.
    const juce::String name = "No such port " + juce::Uuid().toString();
    EXPECT_FALSE(system.getOutputNames().contains(name));
    EXPECT_EQ(system.openOutput(name), nullptr);
    EXPECT_EQ(system.openInput(name, collector), nullptr);
}
