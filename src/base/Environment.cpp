// Reading the environment.
#include "base/Environment.h"

#include "base/OutsideText.h"

#include <cstdlib>

namespace Environment
{
std::optional<juce::String> get(const char* name)
{
    if (const char* value = std::getenv(name))
        return OutsideText::fromUtf8(value);
    return std::nullopt;
}

juce::String getOr(const char* name, const juce::String& fallback)
{
    return get(name).value_or(fallback);
}
} // namespace Environment
