// The JSON that `plim` prints: laid out as JUCE lays it out, with every string written
// by the program's one escaping rule, so the document stays valid JSON whatever a
// port name or a path holds (JUCE itself writes BEL as "\a").
#pragma once

#include <juce_core/juce_core.h>

namespace Cli
{
/** Objects (DynamicObject), arrays, strings, numbers, booleans and null. */
juce::String toJson(const juce::var& value, bool allOnOneLine = false);
} // namespace Cli
