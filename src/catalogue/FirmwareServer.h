// Where the firmware server lives: the build's base URL or the one the environment
// names, as long as the program may ask it (input/WebAddress.h).
#pragma once

#include "base/Environment.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace korvo::FirmwareServer
{

/** The environment variable that replaces the base URL built into the program. */
inline constexpr const char* overrideVariable = Environment::firmwareServer;

/** A base URL as the program uses it, ending in a slash; nothing when the text is
    refused (not https, unless its host is a loopback address). */
std::optional<juce::String> normaliseBaseUrl(const juce::String& text);

/** The base URL in force: PLIM_FIRMWARE_SERVER when set and not empty, otherwise the
    build's default. Nothing when that address is refused. */
std::optional<juce::String> baseUrl();

/** The base URL followed by a relative path, as plain text; an empty URL when the
    base URL is refused. */
juce::URL addressOf(const juce::String& relativePath);

/** Why PLIM_FIRMWARE_SERVER is not used, naming the variable and the rule; empty when
    it is unset, empty or acceptable. */
juce::String overrideProblem();

} // namespace korvo::FirmwareServer
