// One editor per user: the first hears each later launch's command line on its message
// thread, whatever else was written to its pipe before, and whatever other users have put
// where the lock and the pipe live or used to live. (That a second launch quits and leaves
// one window is the end-to-end test_window's.)
#include "app/SingleInstance.h"
#include "support/Eventually.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#if !JUCE_WINDOWS
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <functional>
#include <memory>
#include <optional>

namespace
{
juce::String uniqueAppName()
{
    return "Plim Test " + juce::Uuid().toString().substring(0, 12);
}

#if JUCE_WINDOWS
/** On Windows the places are not used: the session and the user name the lock and pipe. */
struct Places
{
    SingleInstance::Places places;
};
} // namespace
#else

/** The name the lock and the pipe carry: the app's name without spaces and the user id. */
juce::String baseName(const juce::String& appName)
{
    return appName.removeCharacters(" ") + "-" + juce::String(static_cast<juce::int64>(getuid()));
}

/** Runs `script` with sh as another user (nobody); false when this machine cannot. */
bool asAnotherUser(const juce::String& script)
{
    if (getuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        return false;
    const auto command = "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c '" + script +
                         "'";
    return std::system(command.toRawUTF8()) == 0;
}

struct stat statOf(const juce::String& path)
{
    struct stat info{};
    if (lstat(path.toRawUTF8(), &info) != 0)
        info.st_mode = 0;
    return info;
}

/** The places of one test: a runtime folder as the system makes it (0700), a shared
    temporary folder as /tmp is (sticky, open to all) and a home folder. */
class Places
{
public:
    Places()
    {
        chmod(dir.get().getFullPathName().toRawUTF8(), 0755); // other users reach the temp
        for (const auto& [name, mode] : {std::pair{"run", 0700}, {"tmp", 01777}, {"home", 0755}})
        {
            dir.file(name).createDirectory();
            chmod(dir.file(name).getFullPathName().toRawUTF8(), static_cast<mode_t>(mode));
        }
        places.runtimeFolder = path("run");
        places.tempFolder = path("tmp");
        places.homeFolder = path("home");
    }

    juce::String path(const juce::String& relative) const
    {
        return dir.file(relative).getFullPathName();
    }

    TestDirectory dir;
    SingleInstance::Places places;
};

/** Holds flock() on a file while it lives, as a running instance does. */
struct HeldLock
{
    explicit HeldLock(const juce::String& path) : fd(open(path.toRawUTF8(), O_RDONLY | O_CLOEXEC))
    {
        if (fd >= 0)
        {
            flock(fd, LOCK_EX | LOCK_NB);
            struct flock whole{};
            whole.l_type = F_RDLCK;
            fcntl(fd, F_SETLK, &whole);
        }
    }
    ~HeldLock()
    {
        if (fd >= 0)
            close(fd);
    }
    int fd;
};
} // namespace
#endif

TEST(SingleInstance, EachLaterLaunchIsHeardByTheFirst)
{
    const Places where;
    const auto name = uniqueAppName();
    juce::StringArray heard;
    auto first = std::make_unique<SingleInstance>(
        name, juce::String(), [&](const juce::String& line) { heard.add(line); }, where.places);
    ASSERT_FALSE(first->forwardedToRunningInstance()) << first->getNotes().joinIntoString("\n");
#if !JUCE_WINDOWS
    EXPECT_EQ(first->getFolder(), where.path("run"));
#endif
    EXPECT_TRUE(first->getNotes().isEmpty()) << first->getNotes().joinIntoString("\n");

    // A second instance finds the lock taken, tells the first and quits.
    {
        const SingleInstance second(name, "--second", {}, where.places);
        EXPECT_TRUE(second.forwardedToRunningInstance());
    }
    ASSERT_TRUE(eventually([&] { return heard.size() == 1; })) << heard.joinIntoString("|");

    // Launches come one after another, each heard before the next: an empty command line
    // too, and one longer than a pipe takes at once.
    const auto longLine = "--" + juce::String::repeatedString("x", 70000);
    for (const auto& line : {juce::String("--one"), juce::String(),
                             juce::String::fromUTF8("--two \xc3\xa9"), longLine})
    {
        EXPECT_TRUE(SingleInstance::sendToRunningInstance(name, line, where.places))
            << line.substring(0, 20);
        const int before = heard.size();
        ASSERT_TRUE(eventually([&] { return heard.size() == before + 1; }))
            << heard.joinIntoString("|");
        EXPECT_EQ(heard[before], line) << line.substring(0, 20);
    }

    // When it ends it takes its pipe away, and a new first instance starts.
#if !JUCE_WINDOWS
    const auto pipe = where.path("run/" + baseName(name) + ".pipe");
    EXPECT_TRUE(S_ISFIFO(statOf(pipe).st_mode));
#endif
    first.reset();
#if !JUCE_WINDOWS
    EXPECT_EQ(statOf(pipe).st_mode, 0u) << "the pipe is left behind";
#endif
    const SingleInstance next(name, {}, {}, where.places);
    EXPECT_FALSE(next.forwardedToRunningInstance());
}

// The rest is the POSIX half's: its folders, files and pipes (the Windows half's mutex and
// pipe have no counterpart of these there).
#if !JUCE_WINDOWS

TEST(SingleInstance, BytesThatAreNoMessageDoNotDeafenTheFirst)
{
    const Places where;
    const auto name = uniqueAppName();
    juce::StringArray heard;
    SingleInstance first(name, {}, [&](const juce::String& line) { heard.add(line); }, where.places);
    ASSERT_FALSE(first.forwardedToRunningInstance());

    // Whatever the user's own programs write into the pipe.
    const auto pipe = where.path("run/" + baseName(name) + ".pipe");
    const int fd = open(pipe.toRawUTF8(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << pipe;
    const char junk[] = "not a message at all, and longer than a header";
    EXPECT_EQ(write(fd, junk, sizeof(junk)), static_cast<ssize_t>(sizeof(junk)));
    close(fd);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);

    EXPECT_TRUE(SingleInstance::sendToRunningInstance(name, "--after", where.places));
    ASSERT_TRUE(eventually([&] { return heard.contains("--after"); })) << heard.joinIntoString("|");
}

TEST(SingleInstance, WhatOthersPlaceNeitherStopsNorDeafensNorWakesTheFirst)
{
    // Each case sets up its places (false: this machine cannot), then the editor starts.
    struct Case
    {
        const char* what;
        std::function<bool(Places&, const juce::String& base, const juce::String& appName)> setUp;
        /** The folder the lock and the pipe end up in, below the test's folder. */
        const char* folder;
        /** What the notes say, or empty when they say nothing. */
        const char* note;
        /** Another user's files at the old, public paths, held while the case runs. */
        bool oldPaths = false;
    };
    const Case cases[] = {
        {"another user's held lock, pipe and file at the old public paths",
         [](Places&, const juce::String&, const juce::String& app)
         {
             const auto old = app.removeCharacters(" ") + "-" + juce::SystemStats::getLogonName();
             return asAnotherUser("touch /var/tmp/plimAppLock_" + old + "; mkfifo -m 666 /tmp/" +
                                  old + "_in; echo x > /tmp/" + old + "_out");
         },
         "run", "", true},
        {"a runtime folder of another user's",
         [](Places& p, const juce::String&, const juce::String&)
         { return chown(p.path("run").toRawUTF8(), 65534, 65534) == 0 && getuid() == 0; },
         "tmp/", "not using $XDG_RUNTIME_DIR (", false},
        {"a runtime folder open to others",
         [](Places& p, const juce::String&, const juce::String&)
         { return chmod(p.path("run").toRawUTF8(), 0755) == 0; },
         "tmp/", "other users may open it", false},
        {"another user's folder at the temporary folder's name, with a held lock and a pipe "
         "at the names inside",
         [](Places& p, const juce::String& base, const juce::String&)
         {
             p.places.runtimeFolder = {};
             const auto own = p.path("tmp/" + base);
             return asAnotherUser("mkdir -m 777 " + own + " && touch " + own + "/" + base +
                                  ".lock && mkfifo -m 666 " + own + "/" + base + ".pipe");
         },
         "home/.cache/", "it belongs to another user", false},
        {"another user's private folder at the temporary folder's name, with a file at the "
         "pipe's name",
         [](Places& p, const juce::String& base, const juce::String&)
         {
             p.places.runtimeFolder = {};
             const auto own = p.path("tmp/" + base);
             return asAnotherUser("mkdir -m 700 " + own + " && echo x > " + own + "/" + base +
                                  ".pipe");
         },
         "home/.cache/", "it belongs to another user", false},
        {"a link in place of the folder in the temporary folder",
         [](Places& p, const juce::String& base, const juce::String&)
         {
             p.places.runtimeFolder = {};
             p.dir.file("elsewhere").createDirectory();
             chmod(p.path("elsewhere").toRawUTF8(), 0700);
             return symlink(p.path("elsewhere").toRawUTF8(), p.path("tmp/" + base).toRawUTF8()) ==
                    0;
         },
         "home/.cache/", "it is a link", false},
        {"a pipe open to others at the pipe's name",
         [](Places& p, const juce::String& base, const juce::String&)
         {
             const auto pipe = p.path("run/" + base + ".pipe");
             return mkfifo(pipe.toRawUTF8(), 0600) == 0 && chmod(pipe.toRawUTF8(), 0666) == 0;
         },
         "run", "other users may open it", false},
        {"another user's pipe at the pipe's name",
         [](Places& p, const juce::String& base, const juce::String&)
         {
             const auto pipe = p.path("run/" + base + ".pipe");
             return getuid() == 0 && mkfifo(pipe.toRawUTF8(), 0600) == 0 &&
                    chown(pipe.toRawUTF8(), 65534, 65534) == 0;
         },
         "run", "it belongs to another user", false},
        {"a regular file at the pipe's name",
         [](Places& p, const juce::String& base, const juce::String&)
         {
             p.dir.write("run/" + base + ".pipe", "not a pipe");
             return true;
         },
         "run", "it is not a named pipe", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Places where;
        const auto name = uniqueAppName();
        const auto base = baseName(name);
        if (!c.setUp(where, base, name))
        {
            std::cout << "[ SKIPPED  ] " << c.what << ": cannot be set up here\n";
            continue;
        }
        const auto old = name.removeCharacters(" ") + "-" + juce::SystemStats::getLogonName();
        const juce::StringArray oldPaths{"/var/tmp/plimAppLock_" + old, "/tmp/" + old + "_in",
                                         "/tmp/" + old + "_out"};
        std::optional<HeldLock> oldLock;
        if (c.oldPaths)
            oldLock.emplace(oldPaths[0]);
        // A lock the other user placed inside their folder is held.
        const HeldLock theirLock(where.path("tmp/" + base + "/" + base + ".lock"));

        juce::StringArray heard;
        {
            const SingleInstance first(name, {}, [&](const juce::String& line) { heard.add(line); },
                                       where.places);
            EXPECT_FALSE(first.forwardedToRunningInstance());
            const auto folder = juce::String(c.folder).endsWith("/")
                                    ? where.path(juce::String(c.folder) + base)
                                    : where.path(c.folder);
            EXPECT_EQ(first.getFolder(), folder);
            const auto notes = first.getNotes().joinIntoString("\n");
            if (juce::String(c.note).isEmpty())
                EXPECT_TRUE(notes.isEmpty()) << notes;
            else
                EXPECT_TRUE(notes.contains(c.note)) << notes;

            // The pipe is the user's alone, and it is heard.
            const auto pipe = statOf(folder + "/" + base + ".pipe");
            EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
            EXPECT_EQ(pipe.st_uid, getuid());
            EXPECT_EQ(pipe.st_mode & 0777, 0600u);
            EXPECT_TRUE(SingleInstance::sendToRunningInstance(name, "--later", where.places));
            EXPECT_TRUE(eventually([&] { return heard.contains("--later"); }))
                << heard.joinIntoString("|");

            // Nothing more comes: the listener sleeps.
            const int wakeUps = first.getListenerWakeUps();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
            EXPECT_EQ(first.getListenerWakeUps(), wakeUps);
        }
        for (const auto& path : oldPaths)
            if (c.oldPaths)
                unlink(path.toRawUTF8());
    }
}

TEST(SingleInstance, LaterLaunchesWriteOnlyIntoAPipeOfTheUsersAlone)
{
    // A pipe under the instance's name that is not the user's alone, with a reader behind it:
    // a later launch must not hand its command line to whoever made it.
    struct Case
    {
        const char* what;
        uid_t owner;
        mode_t mode;
    };
    const Case cases[] = {
        {"another user's pipe", 65534, 0600},
        {"a pipe others may write", getuid(), 0622},
        {"a pipe others may read", getuid(), 0604},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.owner != getuid() && getuid() != 0)
            continue;
        const Places where;
        const auto name = uniqueAppName();
        const auto pipe = where.path("run/" + baseName(name) + ".pipe");
        ASSERT_EQ(mkfifo(pipe.toRawUTF8(), 0600), 0);
        ASSERT_EQ(chmod(pipe.toRawUTF8(), c.mode), 0);
        ASSERT_EQ(chown(pipe.toRawUTF8(), c.owner, static_cast<gid_t>(-1)), 0);
        const int reader = open(pipe.toRawUTF8(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);

        EXPECT_FALSE(SingleInstance::sendToRunningInstance(name, "--secret", where.places));
        char buffer[64];
        EXPECT_LE(read(reader, buffer, sizeof(buffer)), 0) << "the message went into the pipe";
        close(reader);
    }
}
#endif
