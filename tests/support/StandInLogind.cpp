/*
 * Plays logind's Inhibit method on a private D-Bus bus, so that sleep locks can be tested without
 * the system's logind. The constructor starts dbus-daemon in a temporary folder, connects, claims
 * logind's name and hands the connection to a thread that answers calls. An accepted call gets the
 * write end of a pipe, and isHeld polls the read end kept here. The calls and the kept ends are
 * shared between that thread and the test under one lock. A failed start leaves its reason in
 * problem and no thread running.
 */
#include "support/StandInLogind.h"

#if JUCE_LINUX
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

extern char** environ;

namespace
{
const char* const logindName = "org.freedesktop.login1";

/** A bus for one test: every name may be owned and every message sent (the system bus's
    policy is not what is tested). */
juce::String busConfiguration(const juce::File& socket)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <listen>unix:path=" +
           socket.getFullPathName() +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}
} // namespace

struct StandInLogind::Bus
{
    sd_bus* connection = nullptr;
    // The sd-bus call accepts null, so this also works when the constructor gave up before it had
    // a connection.
    ~Bus() { sd_bus_flush_close_unref(connection); }
};

// sd-bus takes a plain function pointer, hence the static handler; the object arrives through
// self.
struct StandInLogind::Manager
{
    static int inhibit(sd_bus_message* message, void* self, sd_bus_error* error);
};

StandInLogind::StandInLogind(Answer answerToGive)
    : answer(answerToGive),
      folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getNonexistentChildFile("plim-logind-" + juce::String(getpid()), {}, false)),
      bus(std::make_unique<Bus>())
{
    folder.createDirectory();
    const auto config = folder.getChildFile("bus.conf");
    // The socket's name must match the one in getAddress, which is where clients connect.
    config.replaceWithText(busConfiguration(folder.getChildFile("system_bus_socket")));

    // The arguments live in named strings because posix_spawnp wants writable char pointers that
    // stay valid during the call.
    std::string program = "dbus-daemon";
    std::string configArg = "--config-file=" + config.getFullPathName().toStdString();
    std::string noFork = "--nofork", noPidFile = "--nopidfile";
    char* args[] = {program.data(), configArg.data(), noFork.data(), noPidFile.data(), nullptr};
    // What the daemon says goes to a file of its own, named when it does not come up.
    const auto log = folder.getChildFile("bus.log");
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    // Both streams open the same file, and O_APPEND keeps them from overwriting each other.
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&output, stream, log.getFullPathName().toRawUTF8(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int failed = posix_spawnp(&daemon, program.c_str(), &output, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&output);
    if (failed != 0)
    {
        daemon = -1;
        problem = "dbus-daemon could not be started: " + juce::String(std::strerror(failed));
        return;
    }

    // The daemon listens a moment after it starts.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each try builds a new connection. The first negative r skips the remaining steps and
    // supplies the error text if time runs out.
    for (;;)
    {
        sd_bus* connection = nullptr;
        int r = sd_bus_new(&connection);
        if (r >= 0)
            r = sd_bus_set_address(connection, getAddress().toRawUTF8());
        // Makes sd-bus introduce itself to the daemon and receive a unique name, so it must be set
        // before the start.
        if (r >= 0)
            r = sd_bus_set_bus_client(connection, 1);
        if (r >= 0)
            r = sd_bus_start(connection);
        if (r >= 0)
        {
            bus->connection = connection;
            break;
        }
        sd_bus_unref(connection);
        if (std::chrono::steady_clock::now() > giveUp || waitpid(daemon, nullptr, WNOHANG) != 0)
        {
            problem = "the private bus did not come up: " + juce::String(std::strerror(-r)) +
                      "\n" + log.loadFileAsString();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The bus runs but nobody owns logind's name, so a call to it finds no service.
    if (answer == Answer::absent)
        return;
    // Static because sd-bus goes on using the table after the registration. The signature takes
    // four strings and returns a file descriptor.
    static const sd_bus_vtable manager[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "ssss", "h", &Manager::inhibit,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };
    // Registered before the name is claimed, so whoever sees the name finds the method behind it.
    int r = sd_bus_add_object_vtable(bus->connection, nullptr, "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager", manager, this);
    if (r >= 0)
        r = sd_bus_request_name(bus->connection, logindName, 0);
    if (r < 0)
    {
        problem = "the stand-in could not serve " + juce::String(logindName) + ": " +
                  juce::String(std::strerror(-r));
        return;
    }
    server = std::thread([this] { serve(); });
}

StandInLogind::~StandInLogind()
{
    // The thread must be joined before the bus is reset, because it uses the connection until it
    // sees this flag, within about 20 ms when idle.
    stopping = true;
    if (server.joinable())
        server.join();
    bus.reset();
    if (daemon > 0)
    {
        kill(daemon, SIGTERM);
        waitpid(daemon, nullptr, 0);
    }
    // The thread has ended, so no lock is needed; refused calls left -1 here.
    for (const int end : keptEnds)
        if (end >= 0)
            close(end);
    folder.deleteRecursively();
}

juce::String StandInLogind::getAddress() const
{
    return "unix:path=" + folder.getChildFile("system_bus_socket").getFullPathName();
}

// Returns a copy, so the test can go through it while the thread adds calls.
std::vector<StandInLogind::Call> StandInLogind::getCalls() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return calls;
}

// The index is the call's position in getCalls. An index out of range and a refused call both give
// false.
bool StandInLogind::isHeld(std::size_t index) const
{
    int end = -1;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (index >= keptEnds.size())
            return false;
        end = keptEnds[index];
    }
    if (end < 0)
        return false;
    // The read end hangs up once no write end is open any more.
    pollfd watch{end, POLLIN, 0};
    // With timeout 0 this only looks. A result of 0 means no event, so a write end is still open;
    // a hang-up is reported even though only POLLIN was asked for.
    return poll(&watch, 1, 0) == 0;
}

void StandInLogind::serve()
{
    // The bus is this thread's alone from here on.
    while (!stopping)
    {
        const int r = sd_bus_process(bus->connection, nullptr);
        if (r < 0)
            return;
        // A positive r means something was handled and more may be queued, so the loop goes on at
        // once. The wait is in microseconds, and its 20 ms limit lets the loop notice stopping.
        if (r == 0)
            sd_bus_wait(bus->connection, 20 * 1000);
    }
}

// Runs on the serve thread, from within sd_bus_process. A negative return makes sd-bus answer the
// caller with an error.
int StandInLogind::Manager::inhibit(sd_bus_message* message, void* self, sd_bus_error* error)
{
    auto& logind = *static_cast<StandInLogind*>(self);
    const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
    if (const int r = sd_bus_message_read(message, "ssss", &what, &who, &why, &mode); r < 0)
        return r;
    const Call call{juce::String::fromUTF8(what), juce::String::fromUTF8(who),
                    juce::String::fromUTF8(why), juce::String::fromUTF8(mode)};

    if (logind.answer == Answer::refuse)
    {
        const std::lock_guard<std::mutex> guard(logind.lock);
        logind.calls.push_back(call);
        // Keeps keptEnds in step with calls, so one index fits both.
        logind.keptEnds.push_back(-1);
        return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED,
                                "Permission denied by the stand-in");
    }

    // As logind does: the caller gets a write end, the lock lasts until every copy of it is
    // closed, which the end kept here then sees.
    int ends[2];
    // Close-on-exec matters for the write end: a process started meanwhile would otherwise inherit
    // it and make the lock seem held.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -errno;
    {
        const std::lock_guard<std::mutex> guard(logind.lock);
        // Recorded before the reply goes out, so a test that has its answer also finds the call.
        logind.calls.push_back(call);
        logind.keptEnds.push_back(ends[0]);
    }
    const int r = sd_bus_reply_method_return(message, "h", ends[1]); // sends a copy
    // Without this the write end kept here would hold the pipe open, and isHeld would stay true
    // after the caller let go.
    close(ends[1]);
    return r;
}
#endif
