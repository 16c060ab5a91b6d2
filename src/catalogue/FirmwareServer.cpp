// Base URL of the firmware server.
#include "catalogue/FirmwareServer.h"

#include "input/WebAddress.h"

namespace korvo::FirmwareServer
{

// Picks the base address for firmware requests and refuses one that the address rule rejects.
// baseUrl() sends the override, or the built-in default when that is blank, through
// normaliseBaseUrl(), and addressOf() appends a path to the result. overrideProblem() repeats the
// same test, so it reports just the overrides that baseUrl() turns down.
juce::String overrideProblem()
{
    const auto configured = Environment::getOr(overrideVariable, {});
    if (configured.trim().isEmpty() || normaliseBaseUrl(configured))
        return {};
    return juce::String(overrideVariable) +
           " must be an https address, or http on this machine "
           "(localhost, 127.x.x.x or [::1]); it is \"" +
           configured + "\"";
}

std::optional<juce::String> normaliseBaseUrl(const juce::String& text)
{
    auto base = text.trim();
    if (!WebAddress::isAllowedAddress(base))
        return {};
    // Without the slash, addressOf() would glue its path onto the last name of the base.
    if (!base.endsWithChar('/'))
        base << '/';
    return base;
}

std::optional<juce::String> baseUrl()
{
    const auto configured = Environment::getOr(overrideVariable, {});
    return normaliseBaseUrl(
        configured.trim().isNotEmpty() ? configured : juce::String(PLIM_FIRMWARE_SERVER_DEFAULT));
}

juce::URL addressOf(const juce::String& relativePath)
{
    const auto base = baseUrl();
    if (!base)
        return {};
    return juce::URL::createWithoutParsing(*base + relativePath);
}

} // namespace korvo::FirmwareServer
