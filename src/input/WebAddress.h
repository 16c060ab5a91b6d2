// Which web addresses the program asks at all: https anywhere, plain http only on this
// machine (the tests' local server); and where a redirection's Location leads.
#pragma once

#include <juce_core/juce_core.h>

namespace WebAddress
{

/** Whether a request may go to this address: https with a host name, or http to
    localhost, 127.0.0.0/8 or [::1]. Addresses with user information are refused. */
bool isAllowedAddress(const juce::String& address);

/** Whether a redirection may lead to this address: https with a host name only. Plain
    http, even on this machine, is for the configured base URL alone. */
bool isAllowedRedirectTarget(const juce::String& address);

/** Whether a host (as written in an address, IPv6 in brackets) is this machine. */
bool isLoopbackHost(const juce::String& host);

/** The address that a redirection's Location header names, resolved against the
    address that answered; empty when the header is empty. */
juce::String resolveRedirect(const juce::String& from, const juce::String& location);

} // namespace WebAddress
