// The download address of a catalogue entry and the image download from a local
// server: the file it leaves (or does not), its bytes, the failures, and the
// temporary file that owns the image.
#include "catalogue/FirmwareDownload.h"
#include "catalogue/FirmwareCatalogue.h"
#include "support/Eventually.h"
#include "support/LocalFirmwareServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TestDirectory.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <thread>

namespace fc = korvo::FirmwareCatalogue;
using korvo::ScopedTempFile;
using Faults = LocalFirmwareServer::Faults;

namespace
{
// Runs downloadUrl() and FirmwareDownload::download() against a server that serves the test's site
// folder and misbehaves on the paths named in Faults. A successful download hands its image to the
// caller's ScopedTempFile, which deletes the file when it is reset, given another or destroyed; a
// failed one leaves what the caller held. The fixture points TMPDIR at a folder of its own, so the
// entries of that folder reveal files left behind. The server's request counts tell whether an
// address was asked for at all.
juce::ValueTree catalogueOf(std::initializer_list<const char*> paths)
{
    juce::ValueTree catalogue("firmwares");
    for (auto* path : paths)
        catalogue.appendChild(juce::ValueTree("firmware", {{"pid", "108"}, {"fw", path}}), nullptr);
    return catalogue;
}

juce::MemoryBlock randomImage(size_t size)
{
    juce::MemoryBlock image(size);
    // Seeded with the size, so the same size gives the same bytes on another run and a failure can
    // be repeated.
    juce::Random random(size);
    random.fillBitsRandomly(image.getData(), image.getSize());
    return image;
}

juce::MemoryBlock largeBody(juce::int64 size)
{
    juce::MemoryBlock body(static_cast<size_t>(size));
    // Has to use the server's own largeByte(), because this is the expected body of a path
    // declared with large(). The index is cast to int, so the size must stay within int's range.
    for (juce::int64 i = 0; i < size; ++i)
        body[static_cast<int>(i)] = LocalFirmwareServer::largeByte(i);
    return body;
}

// A file that cannot be read gives an empty block, which then fails the comparison with a
// non-empty image.
juce::MemoryBlock contentsOf(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return data;
}

// The served site, and a temporary folder of the test's own in place of the system's.
struct DownloadFixture : ::testing::Test
{
    TestDirectory site;
    TestDirectory temporary;
    // Must come after temporary, whose path it takes. Members are destroyed in reverse order, so
    // this one also goes before the folder it names.
    ScopedEnvironment tmpdir{"TMPDIR", temporary.get().getFullPathName().toRawUTF8()};
    // The size is 204807 bytes; the odd 7 makes the image end in the middle of a block, so a lost
    // or padded tail would show.
    const juce::MemoryBlock image = randomImage(200 * 1024 + 7);

    DownloadFixture() { site.write("firmware/q3m.bin", image); }
};
} // namespace

TEST(DownloadAddress, BaseUrlFollowedByTheEntrysFwWithinTheCatalogue)
{
    // The base has a path of its own and no closing slash; the expected addresses show that the
    // path is kept and one slash is put in between.
    ScopedEnvironment base("PLIM_FIRMWARE_SERVER", "https://firmware.korvo-audio.example/korvo");
    const auto catalogue = catalogueOf({"firmware/x.bin", "special/y v2.bin"});

    struct Case
    {
        int index;
        const char* address; // "" for an empty URL
    };
    // The catalogue has two entries, so 2 is the first index past the end and -1 lies before the
    // start; both give an empty URL.
    const Case cases[] = {
        {0, "https://firmware.korvo-audio.example/korvo/firmware/x.bin"},
        {1, "https://firmware.korvo-audio.example/korvo/special/y v2.bin"},
        {2, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fc::downloadUrl(catalogue, c.index).toString(true), juce::String(c.address))
            << c.index;

    EXPECT_TRUE(fc::downloadUrl(juce::ValueTree(), 0).isEmpty());
    EXPECT_TRUE(fc::downloadUrl(juce::ValueTree("firmwares"), 0).isEmpty());
    // An entry that names no image is never the bare base address.
    EXPECT_TRUE(fc::downloadUrl(catalogueOf({""}), 0).isEmpty());
    EXPECT_TRUE(fc::downloadUrl(catalogueOf({" "}), 0).isEmpty());
    juce::ValueTree withoutFw("firmwares");
    withoutFw.appendChild(juce::ValueTree("firmware", {{"pid", "108"}}), nullptr);
    EXPECT_TRUE(fc::downloadUrl(withoutFw, 0).isEmpty());

    // Entry 0 gave an address above and gives none now, so the cause is the base: plain http to
    // another machine is refused. It also shows that the variable is not read once and kept.
    ScopedEnvironment refused("PLIM_FIRMWARE_SERVER", "http://firmware.korvo-audio.example/");
    EXPECT_TRUE(fc::downloadUrl(catalogue, 0).isEmpty());
}

using FirmwareDownload = DownloadFixture;

TEST_F(FirmwareDownload, ImageArrivesByteForByteInAFreshTemporaryFile)
{
    LocalFirmwareServer server(site.get());
    ASSERT_TRUE(server.isRunning());

    ScopedTempFile downloaded;
    // No server address is passed here, so the server has to be running before the URL is made.
    const auto url = fc::downloadUrl(catalogueOf({"firmware/q3m.bin"}), 0);
    ASSERT_TRUE(korvo::FirmwareDownload::download(url, downloaded).wasOk());
    ASSERT_TRUE(downloaded.holdsFile());

    // A copy of the path, needed to look for the file after reset() has made the holder let go of
    // it.
    const auto file = downloaded.getFile();
    EXPECT_EQ(file.getParentDirectory(), temporary.get());
    EXPECT_EQ(file.getFileExtension(), "");
    EXPECT_EQ(contentsOf(file), image);

    downloaded.reset();
    EXPECT_FALSE(file.exists());
    EXPECT_TRUE(temporary.entries().isEmpty());
}

TEST_F(FirmwareDownload, CompleteAnswersUpToTheCapSucceed)
{
    // Taken from the default options, which are also what download() uses below, so the test
    // follows the cap if it changes.
    const auto cap = korvo::DownloadOptions{}.maxBytes;
    // The second path sends no length, so there the cap can only be kept by counting the bytes as
    // they arrive. Exactly cap bytes must pass both ways; the next test takes one byte more.
    LocalFirmwareServer server(site.get(), Faults()
                                               .large("at-cap.bin", cap)
                                               .large("at-cap-unsized.bin", cap)
                                               .unsized("at-cap-unsized.bin"));
    ASSERT_TRUE(server.isRunning());

    struct Case
    {
        const char* path;
        juce::MemoryBlock body;
    };
    const Case cases[] = {
        {"at-cap.bin", largeBody(cap)},
        {"at-cap-unsized.bin", largeBody(cap)},
    };
    for (const auto& c : cases)
    {
        ScopedTempFile downloaded;
        const auto result =
            korvo::FirmwareDownload::download(juce::URL(server.getBaseUrl() + c.path), downloaded);
        ASSERT_TRUE(result.wasOk()) << c.path;
        EXPECT_EQ(contentsOf(downloaded.getFile()), c.body) << c.path;
    }
}

TEST_F(FirmwareDownload, FailuresKeepTheEarlierImageAndLeaveNoFile)
{
    const auto cap = korvo::DownloadOptions{}.maxBytes;
    auto faults = Faults()
                      .status("firmware/missing.bin", 404)
                      .status("firmware/partial.bin", 206)
                      .large("too-large.bin", cap + 1)
                      .large("too-large-unsized.bin", cap + 1)
                      .unsized("too-large-unsized.bin")
                      .stall("firmware/stalls.bin")
                      .stallHeaders("firmware/silent.bin")
                      .redirect("to-plain-http.bin", "http://firmware.korvo-audio.example/q3m.bin")
                      .redirect("to-file.bin", "file:///etc/hostname")
                      // plain http on this machine serves the base URL, not what it points to
                      .redirect("old/q3m.bin", "../firmware/q3m.bin");
    // These files exist on the site, so each failure comes from the fault set on the path and not
    // from a file that is absent. 206 is the telling one: it is a success status, but for a part
    // of a file, so it must not count as a complete image.
    for (auto* name : {"missing", "partial", "stalls", "silent"})
        site.write("firmware/" + juce::String(name) + ".bin", image);
    LocalFirmwareServer server(site.get(), faults);
    ASSERT_TRUE(server.isRunning());

    korvo::DownloadOptions quick;
    // Bounds the wait on the two paths that stop answering, "stalls" after the headers and
    // "silent" before them.
    quick.timeoutMs = 1000;

    // an image from an earlier download stays where it is
    ScopedTempFile downloaded(temporary.write("earlier", "earlier image"));

    for (const char* path : {"firmware/missing.bin", "firmware/partial.bin", "too-large.bin",
                             "too-large-unsized.bin", "firmware/stalls.bin", "firmware/silent.bin",
                             "to-plain-http.bin", "to-file.bin", "old/q3m.bin"})
    {
        const auto result = korvo::FirmwareDownload::download(juce::URL(server.getBaseUrl() + path),
                                                              downloaded, quick);
        EXPECT_EQ(result.getErrorMessage(), korvo::FirmwareDownload::failureText) << path;
        EXPECT_EQ(downloaded.getFile(), temporary.file("earlier")) << path;
        // A partly written image that was not removed would appear here as a second entry.
        EXPECT_EQ(temporary.entries(), juce::StringArray("earlier")) << path;
    }
    // "old/q3m.bin" points to this file, which exists and would download well, so a count of 0
    // proves that the redirection was not followed.
    EXPECT_EQ(server.requestCount("firmware/q3m.bin"), 0);
}

// Three downloads of the same path are ended in three ways: by the total time limit, by a cancel
// from the message thread and by a cancel from another thread. At 2000 bytes/s the 500000 bytes
// would need 250 seconds, so none of them can finish by itself. All three report the same text as
// any other failure.
TEST_F(FirmwareDownload, EndsAtItsTimeLimitOrWhenCancelled)
{
    // 2 KB/s: curl's stall time-out never ends it, and the whole would take minutes.
    LocalFirmwareServer server(site.get(),
                               Faults().large("slow.bin", 500000).trickle("slow.bin", 2000));
    ASSERT_TRUE(server.isRunning());
    const juce::URL url(server.getBaseUrl() + "slow.bin");
    const auto failureText = korvo::FirmwareDownload::failureText;
    ScopedTempFile downloaded;

    korvo::DownloadOptions limited;
    limited.totalTimeoutMs = 1000;
    EXPECT_EQ(korvo::FirmwareDownload::download(url, downloaded, limited).getErrorMessage(),
              failureText);

    // from the message loop that runs while the download waits, as a closing window would
    korvo::Network::CancelToken closing;
    // The timer holds a copy of the token, so a cancel on one copy has to reach the others. Its
    // callback runs on the message thread, which is busy in download(), so it can only fire if
    // download() keeps the message loop going.
    juce::Timer::callAfterDelay(300, [closing] { closing.cancel(); });
    EXPECT_EQ(korvo::FirmwareDownload::download(url, downloaded, {}, closing).getErrorMessage(),
              failureText);

    // from another thread, while the download runs off the message thread
    korvo::Network::CancelToken quitting;
    juce::Result offThread = juce::Result::ok();
    std::thread worker(
        [&] { offThread = korvo::FirmwareDownload::download(url, downloaded, {}, quitting); });
    // The two downloads above made requests 1 and 2, so the third means that the worker's download
    // is under way. Cancelling earlier could end it before it asked, which is the separate case at
    // the end of this test.
    EXPECT_TRUE(eventually([&] { return server.requestCount("slow.bin") == 3; }, 10000));
    quitting.cancel();
    // The worker writes to offThread and uses downloaded, so neither may be read before it has
    // ended.
    worker.join();
    EXPECT_EQ(offThread.getErrorMessage(), failureText);

    EXPECT_FALSE(downloaded.holdsFile());
    EXPECT_TRUE(temporary.entries().isEmpty());

    // once cancelled, a token asks nothing more
    EXPECT_EQ(korvo::FirmwareDownload::download(url, downloaded, {}, closing).getErrorMessage(),
              failureText);
    EXPECT_EQ(server.requestCount("slow.bin"), 3);
}

TEST_F(FirmwareDownload, EmptyOrRefusedAddressFailsWithoutAFile)
{
    ScopedTempFile downloaded;
    // The last address names a file that exists and can be read, so it is refused for its scheme
    // and not for want of a file.
    for (const auto& url : {juce::URL(), juce::URL("http://firmware.korvo-audio.example/x.bin"),
                            juce::URL("file://" + site.file("firmware/q3m.bin").getFullPathName())})
    {
        EXPECT_EQ(korvo::FirmwareDownload::download(url, downloaded).getErrorMessage(),
                  korvo::FirmwareDownload::failureText)
            << url.toString(true);
        EXPECT_FALSE(downloaded.holdsFile());
        EXPECT_TRUE(temporary.entries().isEmpty());
    }
}

TEST_F(FirmwareDownload, MessageLoopRunsWhileTheImageTravels)
{
    LocalFirmwareServer server(site.get(), Faults().slow("firmware/q3m.bin", 300));
    ASSERT_TRUE(server.isRunning());

    bool delivered = false;
    // The call is only queued here and the test never runs the message loop itself, so delivered
    // can become true only if download() does so while it waits.
    juce::MessageManager::callAsync([&delivered] { delivered = true; });

    ScopedTempFile downloaded;
    ASSERT_TRUE(korvo::FirmwareDownload::download(
                    juce::URL(server.getBaseUrl() + "firmware/q3m.bin"), downloaded)
                    .wasOk());
    EXPECT_TRUE(delivered);
}

TEST_F(FirmwareDownload, WorksOffTheMessageThread)
{
    LocalFirmwareServer server(site.get());
    ASSERT_TRUE(server.isRunning());

    ScopedTempFile downloaded;
    // Starts as a failure, so the test cannot pass on a result that the thread never wrote.
    juce::Result result = juce::Result::fail("not run");
    std::thread worker(
        [&]
        {
            result = korvo::FirmwareDownload::download(
                juce::URL(server.getBaseUrl() + "firmware/q3m.bin"), downloaded);
        });
    // This thread is blocked until the worker ends and handles no messages meanwhile, so a
    // download on another thread must not depend on the message loop.
    worker.join();
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(contentsOf(downloaded.getFile()), image);
}

TEST_F(FirmwareDownload, TemporaryFileOwnership)
{
    // createFresh() makes the file at once, empty and under a name of its own; creating it, not
    // just choosing a name, keeps the two from getting the same one.
    auto first = ScopedTempFile::createFresh();
    auto second = ScopedTempFile::createFresh();
    ASSERT_TRUE(first.holdsFile());
    ASSERT_TRUE(second.holdsFile());
    EXPECT_NE(first.getFile(), second.getFile());
    EXPECT_TRUE(first.getFile().existsAsFile());
    EXPECT_EQ(first.getFile().getSize(), 0);

    // Paths are copied before the moves, since a moved-from holder no longer names a file.
    const auto firstFile = first.getFile();
    const auto secondFile = second.getFile();
    {
        ScopedTempFile moved(std::move(first));
        EXPECT_FALSE(first.holdsFile());
        EXPECT_EQ(moved.getFile(), firstFile);

        moved = std::move(second); // the file it held goes
        EXPECT_FALSE(firstFile.exists());
        EXPECT_TRUE(secondFile.existsAsFile());
    }
    // The holder that took over the second file was destroyed at the end of the block, and the
    // file went with it.
    EXPECT_FALSE(secondFile.exists());

    auto kept = ScopedTempFile::createFresh();
    // release() hands the file over to the caller: the holder is empty afterwards and will not
    // delete it. Here the file is left in the fixture's temporary folder.
    const auto keptFile = kept.release();
    EXPECT_FALSE(kept.holdsFile());
    EXPECT_TRUE(keptFile.existsAsFile());
    // Only the released file remains, so the moves left no stray copy of the other two.
    EXPECT_EQ(temporary.entries(), juce::StringArray(keptFile.getFileName()));
}
