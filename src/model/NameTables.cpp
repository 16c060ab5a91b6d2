// The lookups of value names.
#include "model/NameTables.h"

#include "model/ParameterBlock.h"

namespace NameTables
{
juce::String proToolsName(int kind, int i)
{
    const auto value = ParameterBlock::valueOfEntry(kind, i);
    // A mapping file can carry any number; the table names only 0..49.
    if (!inRange(value, 0, static_cast<int>(protoolsControlNames.size()) - 1))
        return juce::String(value);
    return protoolsControlNames[(size_t)value];
}

juce::String valueName(int mode, int kind, int i, MidiMessageKind messageKind)
{
    if (ControlMode(mode).isHUI())
        return proToolsName(kind, i);
    if (!inRange(kind, ControlKind::Button, ControlKind::Fader))
        return {};
    const auto position = messageTypeOf(messageKind);
    if (position < 0)
        return {};
    const auto& table = *valueNameTables[(size_t)position];
    if (!inRange(i, 0, static_cast<int>(table.size()) - 1))
        return {};
    return table[(size_t)i];
}
} // namespace NameTables
