// Start-up of the editor against a bare JUCE window program built in the same
// tree: the time from launch until the main window is mapped on the X server,
// and the resident memory of the process at that moment. Both programs run in
// turns under one private Xvfb, several rounds each; the medians and their
// ratios (editor / bare) are printed. Nothing here judges the numbers.
//
//     bench_startup [rounds]
#include "XvfbDisplay.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

struct Program
{
    const char* label;
    std::string path;
    std::vector<std::string> environment;
};

struct Sample
{
    double millis = 0;
    long rssKiB = 0;
};

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

/** The process that made a window (_NET_WM_PID), or -1. */
long windowPid(Display* x, Window w)
{
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long result = -1;
    if (XGetWindowProperty(x, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr)
    {
        if (count == 1 && format == 32)
            result = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return result;
}

/** Launches the program and waits until a window of its process is mapped. */
bool measure(Display* x, const Program& program, const std::string& display, Sample& sample)
{
    // Forget events of earlier rounds.
    XSync(x, True);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv("DISPLAY", display.c_str(), 1);
        for (auto& assignment : program.environment)
            putenv(const_cast<char*>(assignment.c_str()));
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    bool shown = false;
    const int fd = ConnectionNumber(x);
    while (!shown && Clock::now() - start < std::chrono::seconds(30))
    {
        while (XPending(x) > 0 && !shown)
        {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify && windowPid(x, event.xmap.window) == pid)
            {
                sample.millis =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                sample.rssKiB = residentKiB(pid);
                shown = true;
            }
        }
        pollfd p{fd, POLLIN, 0};
        if (!shown)
            poll(&p, 1, 5);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return shown;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

    char settings[] = "/tmp/plim-bench-settings-XXXXXX";
    if (mkdtemp(settings) == nullptr)
        return 1;
    const Program programs[] = {
        {"bare JUCE window", PLIM_BARE_WINDOW_PATH, {}},
        {"editor",
         PLIM_EDITOR_PATH,
         // The one-instance lock lives in the private folder too, so that an editor
         // running elsewhere (an end-to-end test, a user's) is never met.
         {"PLIM_MIDI=virtual", "PLIM_VIRTUAL_DEVICES=Quilla 4 mini",
          std::string("PLIM_SETTINGS_DIR=") + settings,
          std::string("XDG_RUNTIME_DIR=") + settings}},
    };

    std::string display;
    const pid_t xvfb = startXvfb(display);
    if (xvfb < 0)
    {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    Display* x = nullptr;
    for (int i = 0; i < 100 && x == nullptr; ++i)
        if ((x = XOpenDisplay(display.c_str())) == nullptr)
            usleep(50000);
    if (x == nullptr)
    {
        std::fprintf(stderr, "could not open display %s\n", display.c_str());
        kill(xvfb, SIGTERM);
        return 1;
    }
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);

    std::vector<double> times[2], memory[2];
    int failures = 0;
    // One unmeasured launch each fills the file cache; then the programs take turns.
    for (int round = -1; round < rounds; ++round)
        for (int p = 0; p < 2; ++p)
        {
            Sample sample;
            if (!measure(x, programs[p], display, sample))
            {
                std::fprintf(stderr, "%s: no window within 30 s\n", programs[p].label);
                ++failures;
                continue;
            }
            if (round >= 0)
            {
                times[p].push_back(sample.millis);
                memory[p].push_back(static_cast<double>(sample.rssKiB));
            }
        }

    XCloseDisplay(x);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    std::string cleanup = std::string("rm -rf ") + settings;
    [[maybe_unused]] auto ignored = std::system(cleanup.c_str());

    if (failures > 0 || times[0].empty() || times[1].empty())
        return 1;

    const double bareTime = median(times[0]), editorTime = median(times[1]);
    const double bareRss = median(memory[0]), editorRss = median(memory[1]);
    std::printf("rounds: %d\n", rounds);
    std::printf("time to window shown (median): bare %.1f ms, editor %.1f ms, ratio %.2f\n",
                bareTime, editorTime, editorTime / bareTime);
    std::printf("resident memory then (median): bare %.0f KiB, editor %.0f KiB, ratio %.2f\n",
                bareRss, editorRss, editorRss / bareRss);
    return 0;
}
