// Plain GET requests to the firmware server: the reachability probe and a request
// that follows redirections one at a time, so every target is checked before it is
// asked (curl, left to itself, would follow an https address to plain http). A watch
// bounds the total time of a request and lets another thread end it.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace korvo::Network
{

/** Connection time-out of the reachability probe. */
inline constexpr int probeTimeoutMs = 3500;
/** The most redirections any request follows. */
inline constexpr int maxRedirects = 5;

/** Lets whoever started a request end it. Copies share one state: the caller keeps
    one and hands a copy on; cancel() may come from any thread. */
class CancelToken
{
public:
    void cancel() const { flag->store(true); }
    bool isCancelled() const { return flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
};

/** The total time limit of one or more requests in a row, and their cancellation. A
    thread of its own ends the stream in use (see attach) as soon as the limit passes,
    the token is cancelled or cancel() is called: a connect or read blocked in it then
    returns within about a second. Once over, a watch stays over. */
class Watch
{
public:
    /** totalMs of 0 or less sets no time limit. */
    explicit Watch(int totalMs, CancelToken token = {});
    ~Watch();

    void cancel();
    /** Whether the time is up or the requests were cancelled. */
    bool isOver() const;

    /** Makes `stream` the one to end (not kept alive by the watch); false, and nothing
        attached, when the watch is already over. */
    bool attach(const std::shared_ptr<juce::WebInputStream>& stream);

private:
    void run();

    const std::chrono::steady_clock::time_point deadline;
    const CancelToken token;
    std::atomic<bool> over{false}, cancelled{false};
    mutable std::mutex lock;
    std::condition_variable wake;
    bool closing = false;
    std::weak_ptr<juce::WebInputStream> current;
    std::thread watcher;

    JUCE_DECLARE_NON_COPYABLE(Watch)
};

/** An answered request: the stream stands at the start of the body. */
struct Response
{
    std::shared_ptr<juce::WebInputStream> stream;
    int statusCode = 0;
};

/** GET without extra headers. timeoutMs bounds the connection and, as curl applies
    it, any stretch of that length in which the transfer runs below 100 bytes/s; a
    watch, when given, bounds the whole and can end it (the stream answered stays
    attached to it for the body). Redirections (301, 302, 303, 307, 308) are followed
    up to maxRedirectsToFollow, each only to an https address with a host name: plain
    http on this machine serves the configured base URL and nothing a server points
    to. The stream is null when no answer came, when a redirection could not be
    followed, or when the watch is over. */
Response get(const juce::URL& url, int timeoutMs, int maxRedirectsToFollow = maxRedirects,
             Watch* watch = nullptr);

/** Whether a GET of the address answers with a status of 200 to 299; the body is
    not read. */
bool probe(const juce::URL& url, int timeoutMs, int maxRedirectsToFollow = maxRedirects,
           Watch* watch = nullptr);

/** The reachability probe: a GET with a 3500 ms connection time-out, following at
    most 5 redirections; true for a status of 200 to 299. */
bool canConnectToWebsite(const juce::URL& url);

/** Copies the rest of a body into out. False when the transfer broke off, when the
    body is shorter than its announced length, when it holds more than maxBytes, when
    out fails, or when shouldStop (asked between blocks) says so. */
bool copyBody(juce::WebInputStream& stream, juce::OutputStream& out, juce::int64 maxBytes,
              const std::function<bool()>& shouldStop = {});

/** The rest of a body in memory; nothing where copyBody fails or the watch, when
    given, is over. */
std::optional<juce::MemoryBlock> readBody(juce::WebInputStream& stream, juce::int64 maxBytes,
                                          const Watch* watch = nullptr);

} // namespace korvo::Network
