// Reading the environment.
#include "base/Environment.h"

#include "base/OutsideText.h"

#include <cstdlib>

namespace Environment
{
namespace
{
// True for "FILE", false for "virtual". An empty value equals its own upper case, so it is ruled
// out first; otherwise readmeTag() would write "=<>" after the name.
bool isPlaceholder(const juce::String& value)
{
    return value.isNotEmpty() && value == value.toUpperCase();
}
} // namespace

juce::String helpTag(const Variable& variable)
{
    const juce::String value(variable.value);
    return juce::String(variable.name) + (value.isEmpty() ? "" : "=" + value);
}

juce::String readmeTag(const Variable& variable)
{
    const juce::String value(variable.value);
    if (!isPlaceholder(value))
        return helpTag(variable);
    return juce::String(variable.name) + "=<" + value.toLowerCase() + ">";
}

std::optional<juce::String> get(const char* name)
{
    // The text is copied into a String at once, because getenv's pointer may not survive a later
    // change of the environment.
    if (const char* value = std::getenv(name))
        return OutsideText::fromUtf8(value);
    return std::nullopt;
}

juce::String getOr(const char* name, const juce::String& fallback)
{
    return get(name).value_or(fallback);
}
} // namespace Environment
