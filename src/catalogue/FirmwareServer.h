// Where the firmware server lives and which addresses the program may ask at all:
// https anywhere, plain http only on this machine (the tests' local server).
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

/** Whether a request may go to this address: https with a host name, or http to
    localhost, 127.0.0.0/8 or [::1]. Addresses with user information are refused. */
bool isAllowedAddress(const juce::String& address);

/** Whether a redirection may lead to this address: https with a host name only. Plain
    http, even on this machine, is for the configured base URL alone. */
bool isAllowedRedirectTarget(const juce::String& address);

/** Why PLIM_FIRMWARE_SERVER is not used, naming the variable and the rule; empty when
    it is unset, empty or acceptable. */
juce::String overrideProblem();

/** Whether a host (as written in an address, IPv6 in brackets) is this machine. */
bool isLoopbackHost(const juce::String& host);

/** The address that a redirection's Location header names, resolved against the
    address that answered; empty when the header is empty. */
juce::String resolveRedirect(const juce::String& from, const juce::String& location);

} // namespace korvo::FirmwareServer
