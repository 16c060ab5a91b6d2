// Starting and stopping the local firmware server of the tests.
#include "support/LocalFirmwareServer.h"

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. Passing it to posix_spawnp gives the server the
// environment of the test.
extern char** environ;

namespace
{
// PLIM_PYTHON when set, else the system's Python 3 (quicker to start than a shim on
// the PATH), else whatever python3 the PATH finds.
std::string pythonInterpreter()
{
    // A variable that is set but empty counts as unset.
    if (const char* chosen = std::getenv("PLIM_PYTHON"); chosen != nullptr && *chosen != 0)
        return chosen;
    if (access("/usr/bin/python3", X_OK) == 0)
        return "/usr/bin/python3";
    // A bare name, which posix_spawnp then looks up on the PATH.
    return "python3";
}

// The first line the server prints is its port; it has ten seconds to print it.
int readPort(int fd)
{
    std::string line;
    // Ends after 16 characters without a newline, more than a port number needs, so stray output
    // gives 0 instead of being read on and on.
    while (line.size() < 16)
    {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 10000) <= 0)
            return 0;
        char c = 0;
        // A read of 0 bytes means the server has closed its output, for instance by exiting before
        // it printed a port.
        if (read(fd, &c, 1) != 1)
            return 0;
        // atoi returns 0 for text that is no number, which callers treat like the other failures.
        if (c == '\n')
            return std::atoi(line.c_str());
        line.push_back(c);
    }
    return 0;
}
} // namespace
#endif

// Appends option and value as two separate arguments, in call order, and returns the same object
// so that faults can be chained.
LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::add(const char* option,
                                                              const juce::String& value)
{
    args.add(option);
    args.add(value);
    return *this;
}

LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::status(const juce::String& path, int code)
{
    // Path and number travel as one argument: status("fw.xml", 404) adds --status and then
    // fw.xml=404.
    return add("--status", path + "=" + juce::String(code));
}

LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::notXml(const juce::String& path)
{
    return add("--not-xml", path);
}

LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::slow(const juce::String& path,
                                                               int milliseconds)
{
    return add("--slow", path + "=" + juce::String(milliseconds));
}

LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::stall(const juce::String& path,
                                                                int fromRequest)
{
    return add("--stall", path + "=" + juce::String(fromRequest));
}

LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::stallHeaders(const juce::String& path,
                                                                       int fromRequest)
{
    return add("--stall-headers", path + "=" + juce::String(fromRequest));
}

LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::trickle(const juce::String& path,
                                                                  int bytesPerSecond)
{
    return add("--trickle", path + "=" + juce::String(bytesPerSecond));
}

LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::large(const juce::String& path,
                                                                juce::int64 bytes)
{
    return add("--large", path + "=" + juce::String(bytes));
}

LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::unsized(const juce::String& path)
{
    return add("--unsized", path);
}

LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::redirect(const juce::String& path,
                                                                   const juce::String& target)
{
    return add("--redirect", path + "=" + target);
}

LocalFirmwareServer::Faults& LocalFirmwareServer::Faults::cut(const juce::String& path, int bytes)
{
    return add("--cut", path + "=" + juce::String(bytes));
}

#ifdef _WIN32
// The server is a Python script of the host; a Windows test program under Wine
// cannot start it. The server never runs there, and the tests that need it are
// labelled posix-only in the Windows build.
LocalFirmwareServer::LocalFirmwareServer(const juce::File&, const Faults&, bool) {}

LocalFirmwareServer::~LocalFirmwareServer() = default;
#else
// Starts the script, learns its port through a pipe and only then sets the variable. A server that
// prints no port leaves port at 0 and the environment untouched.
LocalFirmwareServer::LocalFirmwareServer(const juce::File& root, const Faults& faults,
                                         bool setEnvironment)
{
    const auto script =
        juce::File(PLIM_SOURCE_DIR).getChildFile("tests/support/firmware_server.py");
    const auto python = pythonInterpreter();
    std::vector<std::string> words{python, script.getFullPathName().toStdString(), "--root",
                                   root.getFullPathName().toStdString()};
    for (const auto& argument : faults.arguments())
        words.push_back(argument.toStdString());
    // The pointers lead into the strings of words, so words must be complete by now: a later
    // push_back could move them. data() is used because posix_spawnp takes non-const char
    // pointers.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    // The argument list ends at this null pointer.
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears the close-on-exec flag on the copy, so the server keeps its standard output and
    // inherits neither original pipe end.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // The call returns an error number and may leave child unset on failure; -1 marks that there
    // is no process.
    if (posix_spawnp(&child, python.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Has to come before readPort: while this process held a write end, a server that died would
    // cause no end of file, and the read would sit out its timeout.
    close(fds[1]);

    if (child > 0)
        port = readPort(fds[0]);
    // The server's standard output has no reader from here on, so a later print there would fail
    // with a broken pipe.
    close(fds[0]);

    if (port > 0 && setEnvironment)
        environment.emplace("PLIM_FIRMWARE_SERVER", getBaseUrl().toRawUTF8());
}

LocalFirmwareServer::~LocalFirmwareServer()
{
    // Matters for -1 above all, since kill(-1) would signal every process the user may signal. The
    // wait then reaps the child, so no zombie remains.
    if (child > 0)
    {
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
    }
}
#endif

juce::String LocalFirmwareServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + juce::String(port) + "/";
}

// Asks the server itself for its counts as a JSON object keyed by path. The result is 0 for a path
// that is not in it, and -1 when the server cannot be reached or answers with something else.
int LocalFirmwareServer::requestCount(const juce::String& path) const
{
    const auto options = juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs(5000);
    const auto stream = juce::URL(getBaseUrl() + "__requests").createInputStream(options);
    if (stream == nullptr)
        return -1;
    const auto counts = juce::JSON::parse(stream->readEntireStreamAsString());
    if (!counts.isObject())
        return -1;
    return static_cast<int>(counts.getProperty(juce::Identifier(path), 0));
}
