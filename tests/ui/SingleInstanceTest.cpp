// One editor per user: the first hears each later launch's command line on its message
// thread, whatever else was written to its pipe before. (That a second launch quits and
// leaves one window is the end-to-end test_window's.)
#include "app/SingleInstance.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
juce::String uniqueAppName()
{
    return "Plim Test " + juce::String(getpid()) + " " + juce::Uuid().toString().substring(0, 8);
}
} // namespace

TEST(SingleInstance, EachLaterLaunchIsHeardByTheFirst)
{
    const auto name = uniqueAppName();
    juce::StringArray heard;
    SingleInstance first(name, {}, [&](const juce::String& line) { heard.add(line); });
    ASSERT_FALSE(first.forwardedToRunningInstance());

    // What a later launch does once it finds the lock taken (within one process the lock
    // does not keep a second holder out, so it is called here by itself). Launches come
    // one after another, each heard before the next: an empty command line too.
    int sent = 0;
    for (const auto* line : {"--one", "", "--two \xc3\xa9"})
    {
        EXPECT_TRUE(SingleInstance::sendToRunningInstance(name, juce::String::fromUTF8(line)))
            << line;
        ++sent;
        ASSERT_TRUE(eventually([&] { return heard.size() == sent; })) << heard.joinIntoString("|");
    }
    EXPECT_EQ(heard.joinIntoString("|"), "--one||" + juce::String::fromUTF8("--two \xc3\xa9"));
}

TEST(SingleInstance, BytesThatAreNoMessageDoNotDeafenTheFirst)
{
    const auto name = uniqueAppName();
    juce::StringArray heard;
    SingleInstance first(name, {}, [&](const juce::String& line) { heard.add(line); });
    ASSERT_FALSE(first.forwardedToRunningInstance());

    // Whoever can write to the pipe in /tmp may write anything into it.
    const auto pipe = "/tmp/" +
                      juce::File::createLegalFileName(name.removeCharacters(" ") + "-" +
                                                      juce::SystemStats::getLogonName()) +
                      "_in";
    const int fd = open(pipe.toRawUTF8(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << pipe;
    const char junk[] = "not a message at all, and longer than a header";
    EXPECT_EQ(write(fd, junk, sizeof(junk)), static_cast<ssize_t>(sizeof(junk)));
    close(fd);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);

    EXPECT_TRUE(SingleInstance::sendToRunningInstance(name, "--after"));
    ASSERT_TRUE(eventually([&] { return heard.contains("--after"); })) << heard.joinIntoString("|");
}
