// The main() of the tests that need real windows on a real X server: it starts an Xvfb
// of its own (on a display number the server picks itself), points JUCE at it, runs
// the tests and ends the server again.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <juce_gui_basics/juce_gui_basics.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** Starts Xvfb and returns its pid and display name ("" when it did not report one). */
std::pair<pid_t, std::string> startXvfb()
{
    int report[2];
    if (pipe(report) != 0)
        return {-1, {}};
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(report[0]);
        // The server ends with the tests, however they end, and keeps its talk to itself.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (const int quiet = open("/dev/null", O_RDWR); quiet >= 0)
        {
            dup2(quiet, STDIN_FILENO);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const auto fd = std::to_string(report[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(report[1]);
    std::string number;
    char c = 0;
    pollfd wait = {report[0], POLLIN, 0};
    while (poll(&wait, 1, 30000) > 0 && read(report[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(report[0]);
    return {pid, number.empty() ? std::string() : ":" + number};
}
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const auto [server, display] = startXvfb();
    if (display.empty())
    {
        std::fprintf(stderr, "Xvfb did not start: these tests need it on the PATH\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    // JUCE sets up X for a program as it does for the editor (threads, its handler of X
    // errors) only when it believes it is one.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return result;
}
