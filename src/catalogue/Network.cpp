// GET requests with redirections checked hop by hop, the probe, and capped body reads.
#include "catalogue/Network.h"

#include "catalogue/FirmwareServer.h"

#include <array>

namespace korvo::Network
{
namespace
{
// Sends GET requests and reads their bodies within limits. get() walks redirections itself: each
// pass checks the address, connects with JUCE's own following switched off, then returns the
// stream or moves on to the resolved Location. probe() looks only at the outcome of get(), while
// copyBody() and readBody() drain a connected stream.
bool isRedirection(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
} // namespace

Response get(const juce::URL& url, int timeoutMs, int maxRedirectsToFollow)
{
    // The argument true keeps the query parameters in the address.
    auto address = url.toString(true);

    for (int redirections = 0;; ++redirections)
    {
        if (!FirmwareServer::isAllowedAddress(address))
            return {};

        // curl follows nothing itself: each target passes the check above first.
        auto stream =
            std::make_unique<juce::WebInputStream>(juce::URL::createWithoutParsing(address), false);
        stream->withConnectionTimeout(timeoutMs).withNumRedirectsToFollow(0);

        if (!stream->connect(nullptr) || stream->isError())
            return {};

        const auto status = stream->getStatusCode();
        if (!isRedirection(status))
            return {std::move(stream), status};

        // Tested after the answer, so a limit of 5 allows six requests: the sixth may bring the
        // final answer, but if it redirects again the request is given up.
        if (redirections >= maxRedirectsToFollow)
            return {};

        // A Location that JUCE's header parsing loses leaves the redirection unfollowed.
        address =
            FirmwareServer::resolveRedirect(address, stream->getResponseHeaders()["Location"]);
        if (address.isEmpty())
            return {};
    }
}

bool probe(const juce::URL& url, int timeoutMs, int maxRedirectsToFollow)
{
    const auto response = get(url, timeoutMs, maxRedirectsToFollow);
    return response.stream != nullptr && response.statusCode >= 200 && response.statusCode <= 299;
}

bool canConnectToWebsite(const juce::URL& url)
{
    return probe(url, probeTimeoutMs, maxRedirects);
}

bool copyBody(juce::WebInputStream& stream, juce::OutputStream& out, juce::int64 maxBytes,
              const std::function<bool()>& shouldStop)
{
    const auto announced = stream.getTotalLength();
    // JUCE reports an unknown length as -1, which passes here and leaves the limit to the running
    // total below.
    if (announced > maxBytes)
        return false;

    std::array<char, 16384> buffer;
    juce::int64 total = 0;
    for (;;)
    {
        if (shouldStop && shouldStop())
            return false;
        const auto got = stream.read(buffer.data(), static_cast<int>(buffer.size()));
        if (got <= 0)
            break;
        total += got;
        // The size is tested before the write, so out never receives more than maxBytes, but it
        // keeps the earlier blocks when a later one fails.
        if (total > maxBytes || !out.write(buffer.data(), static_cast<size_t>(got)))
            return false;
    }

    if (stream.isError())
        return false;
    // Without an announced length, the end of the stream counts as the end of the body.
    return announced < 0 || total == announced;
}

std::optional<juce::MemoryBlock> readBody(juce::WebInputStream& stream, juce::int64 maxBytes)
{
    juce::MemoryOutputStream out;
    if (!copyBody(stream, out, maxBytes))
        return {};
    return out.getMemoryBlock();
}

} // namespace korvo::Network
