// Plain GET requests to the firmware server: the reachability probe and a request
// that follows redirections one at a time, so every target is checked before it is
// asked (curl, left to itself, would follow an https address to plain http).
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvo::Network
{

/** Connection time-out of the reachability probe. */
inline constexpr int probeTimeoutMs = 3500;
/** The most redirections any request follows. */
inline constexpr int maxRedirects = 5;

/** An answered request: the stream stands at the start of the body. */
struct Response
{
    std::unique_ptr<juce::WebInputStream> stream;
    int statusCode = 0;
};

/** GET without extra headers. timeoutMs bounds the connection and, as curl applies
    it, any stretch of that length in which the transfer runs below 100 bytes/s.
    Redirections (301, 302, 303, 307, 308) are followed up to maxRedirectsToFollow,
    each only when the program may ask its target. The stream is null when no
    answer came, or when a redirection could not be followed. */
Response get(const juce::URL& url, int timeoutMs, int maxRedirectsToFollow = maxRedirects);

/** Whether a GET of the address answers with a status of 200 to 299; the body is
    not read. */
bool probe(const juce::URL& url, int timeoutMs, int maxRedirectsToFollow = maxRedirects);

/** The reachability probe: a GET with a 3500 ms connection time-out, following at
    most 5 redirections; true for a status of 200 to 299. */
bool canConnectToWebsite(const juce::URL& url);

/** Copies the rest of a body into out. False when the transfer broke off, when the
    body is shorter than its announced length, when it holds more than maxBytes, when
    out fails, or when shouldStop (asked between blocks) says so. */
bool copyBody(juce::WebInputStream& stream, juce::OutputStream& out, juce::int64 maxBytes,
              const std::function<bool()>& shouldStop = {});

/** The rest of a body in memory; nothing where copyBody fails. */
std::optional<juce::MemoryBlock> readBody(juce::WebInputStream& stream, juce::int64 maxBytes);

} // namespace korvo::Network
