// GET requests with redirections checked hop by hop, the probe, and capped body reads.
#include "input/Network.h"

#include "input/WebAddress.h"

#include <array>

namespace korvo::Network
{
namespace
{
// Other 3xx codes, such as 304, count as final answers: get hands them to its caller, and probe
// then reports false for them.
bool isRedirection(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
} // namespace

// The thread starts in the initialiser list and uses the other members at once. It is safe to do
// so only because `watcher` is declared last in the class and is therefore built last.
Watch::Watch(int totalMs, CancelToken cancelToken)
    : deadline(totalMs > 0 ? std::chrono::steady_clock::now() + std::chrono::milliseconds(totalMs)
                           : std::chrono::steady_clock::time_point::max()),
      token(std::move(cancelToken)), watcher([this] { run(); })
{
}

// `closing` is a plain bool guarded by the lock; setting it there keeps run from missing the
// change between its test and its wait. The join also waits out a stream->cancel() under way.
Watch::~Watch()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        closing = true;
    }
    wake.notify_all();
    watcher.join();
}

// Takes no lock. A notification that falls between run's test and its wait is lost, but that wait
// ends by itself after 50 ms.
void Watch::cancel()
{
    cancelled = true;
    wake.notify_all();
}

// Reads only atomics and constants, so attach and run can call it while they hold the lock.
bool Watch::isOver() const
{
    return over || cancelled || token.isCancelled() || std::chrono::steady_clock::now() >= deadline;
}

bool Watch::attach(const std::shared_ptr<juce::WebInputStream>& stream)
{
    // Test and assignment share one lock with run. Either run finds this stream when the watch
    // ends, or the stream is refused here; one attached after that point would never be cancelled.
    const std::lock_guard<std::mutex> guard(lock);
    if (isOver())
        return false;
    current = stream;
    return true;
}

void Watch::run()
{
    std::unique_lock<std::mutex> guard(lock);
    while (!closing)
    {
        if (isOver())
        {
            over = true;
            // Held here, the stream outlives a reader that lets go of it meanwhile.
            if (auto stream = current.lock())
            {
                current.reset();
                // The lock is released while the stream is cancelled and perhaps destroyed, so
                // that attach and the destructor need not wait for either.
                guard.unlock();
                stream->cancel();
                stream.reset();
                guard.lock();
            }
            wake.wait(guard, [this] { return closing; });
            break;
        }
        // The token has no way to wake the watch: it is looked at every 50 ms.
        wake.wait_for(guard, std::chrono::milliseconds(50));
    }
}

// Each pass makes one request with a fresh stream. With a limit of 5 there are at most six
// requests, and a sixth redirection yields an empty Response.
Response get(const juce::URL& url, int timeoutMs, int maxRedirectsToFollow, Watch* watch)
{
    auto address = url.toString(true);

    for (int redirections = 0;; ++redirections)
    {
        if (redirections == 0 ? !WebAddress::isAllowedAddress(address)
                              : !WebAddress::isAllowedRedirectTarget(address))
            return {};

        // curl follows nothing itself: each target passes the check above first.
        auto stream =
            std::make_shared<juce::WebInputStream>(juce::URL::createWithoutParsing(address), false);
        stream->withConnectionTimeout(timeoutMs).withNumRedirectsToFollow(0);
        // Attached before connecting, so that the watch can end a connect that blocks. It takes
        // the place of the previous hop's stream.
        if (watch != nullptr && !watch->attach(stream))
            return {};

        if (!stream->connect(nullptr) || stream->isError() || (watch != nullptr && watch->isOver()))
            return {};

        const auto status = stream->getStatusCode();
        if (!isRedirection(status))
            return {std::move(stream), status};

        if (redirections >= maxRedirectsToFollow)
            return {};

        // A Location that JUCE's header parsing loses leaves the redirection unfollowed.
        address = WebAddress::resolveRedirect(address, stream->getResponseHeaders()["Location"]);
        if (address.isEmpty())
            return {};
    }
}

bool probe(const juce::URL& url, int timeoutMs, int maxRedirectsToFollow, Watch* watch)
{
    const auto response = get(url, timeoutMs, maxRedirectsToFollow, watch);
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
    if (announced > maxBytes)
        return false;

    std::array<char, 16384> buffer;
    juce::int64 total = 0;
    for (;;)
    {
        if (shouldStop && shouldStop())
            return false;
        // Zero and negative results both leave the loop; isError and the length comparison below
        // tell a complete body from a broken one.
        const auto got = stream.read(buffer.data(), static_cast<int>(buffer.size()));
        if (got <= 0)
            break;
        total += got;
        // The limit is tested before the write, but earlier blocks have already gone to `out`: a
        // false result can leave part of the body there.
        if (total > maxBytes || !out.write(buffer.data(), static_cast<size_t>(got)))
            return false;
    }

    if (stream.isError())
        return false;
    // A negative length means that none was announced, and then the end of the stream is taken as
    // the end of the body.
    return announced < 0 || total == announced;
}

std::optional<juce::MemoryBlock> readBody(juce::WebInputStream& stream, juce::int64 maxBytes,
                                          const Watch* watch)
{
    juce::MemoryOutputStream out;
    const auto isOver = [watch] { return watch != nullptr && watch->isOver(); };
    // The watch is asked again after the copy, because a cancelled stream may look like one that
    // simply ended, above all when no length was announced.
    if (!copyBody(stream, out, maxBytes, isOver) || isOver())
        return {};
    return out.getMemoryBlock();
}

} // namespace korvo::Network
