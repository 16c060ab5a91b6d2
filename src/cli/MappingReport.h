// What `plim show` prints about a mapping: the seven controls as the loaded map
// holds them, with the names the editor gives their values and the settings the
// field table lists for them, and the parameter block the map produced; as a text
// table or as JSON.
#pragma once

#include "model/Mapping.h"

#include <utility>
#include <vector>

namespace Cli
{
struct ControlReport
{
    int id = 0;
    juce::String control; // "joystick up"
    juce::String type;    // the map's type slug: "cc", "pitch", or empty
    int channel = 1;
    int value = 0;
    bool valueApplies = true;                                    // the keys' value means nothing
    juce::String valueName;                                      // empty when the value has none
    std::vector<std::pair<juce::String, juce::String>> settings; // "octave" -> "+1"
};

struct MappingReport
{
    juce::String file;
    ControlMode mode;
    std::vector<ControlReport> controls;
    ParameterBlock::Block block{};
};

/** The current map of the mapping and its block. */
MappingReport makeMappingReport(const juce::String& fileName, const Mapping& mapping);

/** "E0 00 00 ..." */
juce::String blockHex(const ParameterBlock::Block& block);

juce::String formatText(const MappingReport& report);
juce::String formatJson(const MappingReport& report);
} // namespace Cli
