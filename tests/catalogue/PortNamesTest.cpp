// The port-name rules: which names are controller ports, upgrade-mode ports and ports the
// upgrader offers, and the lists built from them.
#include "catalogue/PortNames.h"

#include <gtest/gtest.h>

using namespace korvo;

TEST(PortNames, WhatOneNameSays)
{
    struct Case
    {
        const char* name;
        bool controller;  // the editor and plim send, ports and monitor offer it
        bool upgradePort; // found, listed and reset as an upgrade-mode port
        bool mentions;    // what the upgrader explains a user's pick by
        bool pickable;    // the upgrader's pickers offer it
    };
    // The four answers are independent. "Korvo firmware upgrade MIDI" is a controller port and an
    // upgrade port at once, and "USB MICROSOFT Quilla 3 mini" is a controller port that the
    // pickers leave out. The upgrade-port rule minds letter case but accepts the phrase inside
    // longer words, as in "XKorvo firmware upgrade"; the mention rule ignores case but wants whole
    // words. In "Korvo firmware upgrade2, Korvo firmware upgrade" the first hit is not a whole
    // word, so the search has to go on to the second.
    const Case cases[] = {
        {"Quilla 3 mini", true, false, false, true},
        {"quilla 4 MINI", true, false, false, true},
        {"QUILLA 4 ZIVO port 2", true, false, false, true},
        {"Korvo MIDI 1", true, false, false, true},
        {"korvo usb midi", true, false, false, true},
        {"Quilla 3S", false, false, false, true},
        {"Zivo", false, false, false, true},
        {"MIDI Through", false, false, false, true},
        {"Korvo firmware upgrade", false, true, true, true},
        {"USB Korvo firmware upgrade 2", false, true, true, true},
        {"2- Korvo firmware upgrade", false, true, true, true},
        {"KORVO FIRMWARE UPGRADE", false, false, true, true},
        {"USB korvo Firmware Upgrade 2", false, false, true, true},
        {"XKorvo firmware upgrade", false, true, false, true},
        {"Korvo firmware upgrades", false, true, false, true},
        {"Korvo firmware", false, false, false, true},
        {"Korvo firmware upgrade2, Korvo firmware upgrade", false, true, true, true},
        {"Korvo firmware upgrade MIDI", true, true, true, true},
        {"Microsoft GS Wavetable Synth", false, false, false, false},
        {"microsoft synth", false, false, false, false},
        {"USB MICROSOFT Quilla 3 mini", true, false, false, false},
        {"", false, false, false, true},
    };
    for (const auto& c : cases)
    {
        // Adds the port name to a failure of any of the four checks below, which would otherwise
        // not say which row they came from.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PortNames::isControllerPort(c.name), c.controller);
        EXPECT_EQ(PortNames::isUpgradeModePort(c.name), c.upgradePort);
        EXPECT_EQ(PortNames::mentionsUpgradeMode(c.name), c.mentions);
        EXPECT_EQ(PortNames::isPickablePort(c.name), c.pickable);
    }
}

TEST(PortNames, ListsKeepSystemOrderAndDropDuplicatesAndBlanks)
{
    // The exact repeat of "Quilla 3 mini" stands after other names, so dropping it must leave the
    // first one in its place.
    const juce::StringArray ports{"Quilla 3 mini", "QUILLA 4 ZIVO port 2",
                                  "Korvo MIDI 1",  "Korvo firmware upgrade",
                                  "Other synth",   "Quilla 3 mini",
                                  "   ",           "",
                                  "quilla 3 mini", "Microsoft GS Wavetable Synth"};
    EXPECT_EQ(PortNames::controllerPorts(ports),
              juce::StringArray(
                  {"Quilla 3 mini", "QUILLA 4 ZIVO port 2", "Korvo MIDI 1", "quilla 3 mini"}))
        << "duplicates compare exactly: another letter case is another port";
    // isPickablePort accepts the empty name, so blanks have to be dropped by the list itself and
    // not by the name rule. The upgrade-mode port appears here but not among the controller ports.
    EXPECT_EQ(PortNames::pickablePorts(ports),
              juce::StringArray({"Quilla 3 mini", "QUILLA 4 ZIVO port 2", "Korvo MIDI 1",
                                 "Korvo firmware upgrade", "Other synth", "quilla 3 mini"}));
    EXPECT_TRUE(PortNames::controllerPorts({}).isEmpty());
}

TEST(PortNames, WindowsDeviceNumbersComeOff)
{
    // The prefix is digits, a dash and a blank, in exactly that form: "2 - ", "2-Quilla" and "-
    // Quilla" each miss one condition and stay whole. A name that is nothing but the prefix
    // becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"2- Quilla 3 mini", "Quilla 3 mini"},
        {"12- Korvo firmware upgrade", "Korvo firmware upgrade"},
        {"Quilla 3 mini", "Quilla 3 mini"},
        {"2 - Quilla 3 mini", "2 - Quilla 3 mini"},
        {"2-Quilla", "2-Quilla"},
        {"- Quilla", "- Quilla"},
        {"2- ", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PortNames::withoutDeviceNumber(name), expected) << name;
}
