// CPU use of the idle editor against a bare JUCE window, and with the watch for
// MIDI ports coming and going on and off: under a private Xvfb the bare window
// program, the editor with PLIM_PORT_POLLING=off and the editor as it normally
// runs (polling on) are each left alone in turns; over each window the CPU time
// of all the program's threads is read from /proc. Prints each figure as % of
// one core, the ratio editor/bare (the editor as it normally runs) and the ratio
// polling on/off. Also times one read of both port lists on the backend asked
// for, since that is what each poll costs. Nothing here judges the numbers.
//
//     bench_idle [seconds per window] [rounds] [virtual|system] [editor program]
//
// (the editor of another build can be measured against the same bare window).
#include "XvfbDisplay.h"
#include "emulator/EmulatedDevices.h"
#include "midi/MidiPorts.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

/** CPU time of every thread of the process so far, in nanoseconds (schedstat). */
double cpuNanos(pid_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR* tasks = opendir(dir.c_str()))
    {
        while (auto* entry = readdir(tasks))
        {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(dir + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (stat >> ns)
                total += ns;
        }
        closedir(tasks);
    }
    return total;
}

/** % of one core the program used over `seconds` of idling, after it settled. */
double idlePercent(const std::string& program, const std::string& display,
                   const std::vector<std::string>& environment, int seconds)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv("DISPLAY", display.c_str(), 1);
        for (auto& assignment : environment)
            putenv(const_cast<char*>(assignment.c_str()));
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(3)); // start-up is not idling
    const double before = cpuNanos(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double after = cpuNanos(pid);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
    {
        std::fprintf(stderr, "%s quit while it was measured\n", program.c_str());
        std::exit(1);
    }
    const double wall = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return 100.0 * (after - before) / wall;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const std::string backend = argc > 3 ? argv[3] : "virtual";
    const std::string editor = argc > 4 ? argv[4] : PLIM_EDITOR_PATH;

    // What one poll costs: both lists of the backend asked for.
    {
        EmulatedDevices::FromEnvironment virtualDevices;
        if (backend == "virtual")
        {
            setenv("PLIM_MIDI", "virtual", 1);
            setenv("PLIM_VIRTUAL_DEVICES", "Quilla 4 mini", 1);
        }
        else
            unsetenv("PLIM_MIDI");
        auto ports = MidiPorts::makeBackendFromEnvironment(virtualDevices.hubFactory());
        const int reads = 50;
        const auto start = Clock::now();
        for (int i = 0; i < reads; ++i)
        {
            ports->getInputNames();
            ports->getOutputNames();
        }
        const double micros =
            std::chrono::duration<double, std::micro>(Clock::now() - start).count() / reads;
        std::printf("one poll (%s backend): %.1f us\n", backend.c_str(), micros);
    }

    char settings[] = "/tmp/plim-bench-settings-XXXXXX";
    if (mkdtemp(settings) == nullptr)
        return 1;
    std::string display;
    const pid_t xvfb = startXvfb(display);
    if (xvfb < 0)
    {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    // The editor runs once per user: its one-instance lock lives in the private folder too,
    // so that an editor running elsewhere (an end-to-end test, a user's) is never met.
    std::vector<std::string> common{std::string("PLIM_SETTINGS_DIR=") + settings,
                                    std::string("XDG_RUNTIME_DIR=") + settings};
    if (backend == "virtual")
    {
        common.push_back("PLIM_MIDI=virtual");
        common.push_back("PLIM_VIRTUAL_DEVICES=Quilla 4 mini");
    }

    std::vector<double> bare, off, on, ratios;
    for (int round = 0; round < rounds; ++round)
    {
        bare.push_back(idlePercent(PLIM_BARE_WINDOW_PATH, display, {}, seconds));
        auto envOff = common;
        envOff.push_back("PLIM_PORT_POLLING=off");
        off.push_back(idlePercent(editor, display, envOff, seconds));
        on.push_back(idlePercent(editor, display, common, seconds));
        ratios.push_back(bare.back() > 0 ? on.back() / bare.back() : 0);
        std::printf("round %d: bare %.3f %%, editor polling off %.3f %%, on %.3f %%, "
                    "editor/bare %.2f\n",
                    round + 1, bare.back(), off.back(), on.back(), ratios.back());
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);

    const double barePercent = median(bare);
    const double offPercent = median(off);
    const double onPercent = median(on);
    std::printf("idle over %d s (%s backend), %% of one core (medians): bare window %.3f, "
                "editor polling off %.3f, on %.3f\n",
                seconds, backend.c_str(), barePercent, offPercent, onPercent);
    if (rounds > 1)
        std::printf("ratio editor/bare per round: lowest %.2f, highest %.2f\n",
                    *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    if (barePercent > 0)
        std::printf("ratio editor/bare: %.2f\n", onPercent / barePercent);
    if (offPercent > 0)
        std::printf("ratio on/off: %.2f\n", onPercent / offPercent);
    return 0;
}
