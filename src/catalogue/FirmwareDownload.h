// Downloading a firmware image into a fresh temporary file. The transfer runs on a
// thread of its own while the message thread keeps the windows live in 32 ms slices
// of its message loop; only a complete answer of status 200 counts.
#pragma once

#include "input/Network.h"

#include <juce_core/juce_core.h>

namespace korvo
{

/** Owns a temporary file and deletes it when it goes, so a downloaded image lasts
    exactly as long as the step that uses it. */
class ScopedTempFile
{
public:
    ScopedTempFile() = default;
    explicit ScopedTempFile(juce::File fileToOwn) : file(std::move(fileToOwn)) {}
    ~ScopedTempFile() { reset(); }

    ScopedTempFile(ScopedTempFile&& other) noexcept : file(other.release()) {}
    ScopedTempFile& operator=(ScopedTempFile&& other) noexcept;
    ScopedTempFile(const ScopedTempFile&) = delete;
    ScopedTempFile& operator=(const ScopedTempFile&) = delete;

    /** A new empty file with a random name in the system's temporary folder; holds
        nothing when none could be made. */
    static ScopedTempFile createFresh();

    const juce::File& getFile() const noexcept { return file; }
    bool holdsFile() const noexcept { return file != juce::File(); }

    /** Deletes the file held, if any, and holds nothing. */
    void reset();
    /** Gives the file up without deleting it. */
    juce::File release() noexcept;

private:
    juce::File file;
};

struct DownloadOptions
{
    /** Connection and stall time-out: the transfer ends when no connection is made
        within it, or when it runs below 100 bytes/s for that long. */
    int timeoutMs = 15000;
    /** The whole download ends after this long: a full-size image then needs about
        9 KB/s. */
    int totalTimeoutMs = 120000;
    juce::int64 maxBytes = 1 << 20;
    int maxRedirects = 5;
};

namespace FirmwareDownload
{
inline constexpr const char* failureText = "Could not download firmware file";

/** Downloads `url` into a fresh temporary file. On success `image` owns that file
    (a file it held before is deleted); on failure `image` is left as it was, the
    partial file is gone and the result carries "Could not download firmware file".
    An empty URL, an address the program may not ask, a status other than 200, a
    body larger than maxBytes or cut short, a download that runs out of time and one
    that is cancelled all fail. Run on the message thread it runs the message loop
    meanwhile, and ends within about a second when the application quits; elsewhere
    it simply waits. `cancel`, cancelled from anywhere (a window that closes, another
    thread), ends it within about a second as well. */
juce::Result download(const juce::URL& url, ScopedTempFile& image,
                      const DownloadOptions& options = {}, const Network::CancelToken& cancel = {});
} // namespace FirmwareDownload

} // namespace korvo
