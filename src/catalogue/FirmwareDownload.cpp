// The firmware image download: a transfer thread, the message loop kept running
// while it works, and the temporary file that holds the result.
#include "catalogue/FirmwareDownload.h"

#include "base/MessageLoopWait.h"
#include "input/Network.h"
#include "input/WebAddress.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace korvo
{

ScopedTempFile& ScopedTempFile::operator=(ScopedTempFile&& other) noexcept
{
    // Without this test, assigning an object to itself would delete the file it holds.
    if (this != &other)
    {
        reset();
        file = other.release();
    }
    return *this;
}

ScopedTempFile ScopedTempFile::createFresh()
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    juce::Random random;
    random.setSeedRandomly();

    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto candidate =
            folder.getChildFile("plim-firmware-" + juce::String::toHexString(random.nextInt64()));
        // A name already in use is passed over, since the owner returned here later deletes its
        // file.
        if (candidate.exists())
            continue;
        // create() also reports success for a file that already exists, so the size is checked
        // too.
        if (candidate.create().wasOk() && candidate.existsAsFile() && candidate.getSize() == 0)
            return ScopedTempFile(candidate);
    }
    return {};
}

void ScopedTempFile::reset()
{
    if (holdsFile())
        file.deleteFile();
    // Forgetting the file makes a second reset, or the destructor after it, do nothing.
    file = juce::File();
}

juce::File ScopedTempFile::release() noexcept
{
    auto released = file;
    file = juce::File();
    return released;
}

namespace FirmwareDownload
{
namespace
{
class Transfer : public juce::Thread
{
public:
    Transfer(juce::URL source, juce::File destination, const DownloadOptions& transferOptions,
             const Network::CancelToken& cancel)
        : juce::Thread("Firmware download"), url(std::move(source)), file(std::move(destination)),
          options(transferOptions), watch(options.totalTimeoutMs, cancel)
    {
    }

    ~Transfer() override
    {
        // Cancelling comes first: stopThread(-1) waits without limit, and it is the watch that
        // ends a blocked read.
        watch.cancel();
        stopThread(-1);
    }

    /** Ends the transfer from another thread; a blocked read returns within a second. */
    void cancel() { watch.cancel(); }

    void run() override
    {
        // The result is stored before `done` is set, so whoever sees `done` also sees the final
        // result.
        succeeded = copy();
        done = true;
        finished.signal();
    }

    bool isDone() const { return done; }
    bool waitUntilDone(int milliseconds) { return finished.wait(milliseconds); }
    bool hasSucceeded() const { return succeeded; }

private:
    bool copy()
    {
        auto response = Network::get(url, options.timeoutMs, options.maxRedirects, &watch);
        if (response.stream == nullptr || response.statusCode != 200)
            return false;

        juce::FileOutputStream out(file);
        // An output stream on an existing file starts at its end, so it is moved to the start and
        // the file cut to nothing.
        if (out.failedToOpen() || !out.setPosition(0) || !out.truncate().wasOk())
            return false;
        // Asked during the copy and once more after it, so a cancellation that arrives with the
        // last bytes still counts as a failure.
        const auto shouldStop = [this] { return threadShouldExit() || watch.isOver(); };
        if (!Network::copyBody(*response.stream, out, options.maxBytes, shouldStop) || shouldStop())
            return false;
        // Buffered bytes may reach the disk only here, so the status is read after the flush to
        // catch a failed write.
        out.flush();
        return out.getStatus().wasOk();
    }

    const juce::URL url;
    const juce::File file;
    const DownloadOptions options;
    Network::Watch watch;
    std::atomic<bool> done{false}, succeeded{false};
    juce::WaitableEvent finished;
};

// On quitting this returns before the thread has ended, so the caller must still wait for the
// thread itself.
void waitFor(Transfer& transfer)
{
    if (MessageLoopWait::canRunMessageLoop())
    {
        while (!transfer.isDone())
        {
            // false: the application is quitting; the transfer ends, a blocked read with it.
            if (!MessageLoopWait::wait(32))
            {
                transfer.cancel();
                break;
            }
        }
        return;
    }
    // No message loop may run on this thread, so it sleeps on the event and wakes as soon as run()
    // signals.
    while (!transfer.isDone())
        transfer.waitUntilDone(32);
}
} // namespace

juce::Result download(const juce::URL& url, ScopedTempFile& image, const DownloadOptions& options,
                      const Network::CancelToken& cancel)
{
    const auto failed = juce::Result::fail(failureText);
    if (url.isEmpty() || !WebAddress::isAllowedAddress(url.toString(true)) || cancel.isCancelled())
        return failed;

    auto file = ScopedTempFile::createFresh();
    if (!file.holdsFile())
        return failed;

    bool succeeded = false;
    {
        Transfer transfer(url, file.getFile(), options, cancel);
        transfer.startThread();
        waitFor(transfer);
        // Once the thread is over, copy() has closed its stream, so the file can be deleted or
        // handed on and the result is final.
        transfer.waitForThreadToExit(-1);
        succeeded = transfer.hasSucceeded();
    }

    if (!succeeded)
        return failed; // `file` deletes what was written
    // The only place `image` is changed; the move deletes the file it held before.
    image = std::move(file);
    return juce::Result::ok();
}

} // namespace FirmwareDownload
} // namespace korvo
