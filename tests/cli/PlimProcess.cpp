/*
 * Runs the command-line program for a test and hands back its output, its exit code and the MIDI
 * traffic it logged. Workspace::run builds arguments and environment, forks a child, polls its
 * stdout and stderr until both end, taking the call's timed steps in between, and then reaps it.
 * runHere uses the same settings but executes the parsed command inside the test process, with
 * both streams caught in temporary files. Either way the log path is traffic.log in the workspace
 * folder, which log() parses and sentTo() filters. The functions at the end check or reshape
 * captured output.
 */
#include "PlimProcess.h"

#include "base/OutsideText.h"
#include "cli/Commands.h"
#include "emulator/EmulatedDevices.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace PlimTests
{
namespace
{
/** A run that has not ended after this long has hung: it is stopped and fails the test. */
constexpr int hangGuardMs = 180000;

/** Sends one of this process's standard streams to a file for as long as it lives. */
class CaughtStream
{
public:
    explicit CaughtStream(int streamToCatch) : stream(streamToCatch), saved(::dup(streamToCatch))
    {
        // TemporaryFile only picks a name, so O_CREAT makes the file here. After dup2 the stream
        // itself refers to the open file, which is why fd can be closed at once.
        const int fd = ::open(file.getFile().getFullPathName().toRawUTF8(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        ::dup2(fd, stream);
        ::close(fd);
    }

    ~CaughtStream() { release(); }

    /** Gives the stream back and what was written to it. */
    std::string release()
    {
        // saved doubles as the state: once it is -1 the stream has been given back, and a further
        // call, such as the destructor's, just reads the file again.
        if (saved >= 0)
        {
            ::dup2(saved, stream);
            ::close(saved);
            saved = -1;
        }
        juce::MemoryBlock bytes;
        file.getFile().loadFileAsData(bytes);
        return {static_cast<const char*>(bytes.getData()), bytes.getSize()};
    }

private:
    const int stream;
    int saved;
    const juce::TemporaryFile file;
};

std::vector<std::string> childEnvironment(const std::map<juce::String, juce::String>& settings)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        const auto name = juce::String(text).upToFirstOccurrenceOf("=", false, false);
        // PLIM_ variables from the developer's shell would change what a test sees, so none is
        // passed on. A name the settings also hold is left out to keep it from appearing twice:
        // with PATH in settings, the inherited PATH goes.
        if (!name.startsWith("PLIM_") && settings.count(name) == 0) // the run's own settings
            env.push_back(text);
    }
    for (const auto& [name, value] : settings)
        env.push_back((name + "=" + value).toStdString());
    return env;
}

// Takes one read of at most 4096 bytes; longer output comes over several poll rounds. EINTR and
// EAGAIN leave open unchanged, so the read is tried again.
void appendFrom(int fd, std::string& text, bool& open)
{
    char buffer[4096];
    const auto got = read(fd, buffer, sizeof(buffer));
    if (got > 0)
        text.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || (errno != EINTR && errno != EAGAIN))
        open = false; // end of output (a pseudo-terminal reports EIO once the child is gone)
}
} // namespace

// An ignored SIGPIPE stays ignored across fork and execve. The child therefore starts that way
// too, and its write to a closed stdout fails with EPIPE instead of killing it, unless it sets its
// own handling.
Workspace::Workspace()
{
    // A run that ends before reading its stdin must not take the test down with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // The process id keeps test programs that run side by side out of each other's folders.
    folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getNonexistentChildFile("plim-cli-test-" + juce::String(getpid()), {}, false);
    folder.createDirectory();
    settingsFolder().createDirectory();
}

Workspace::~Workspace()
{
    folder.deleteRecursively();
}

Run Workspace::run(const juce::StringArray& args, const juce::String& devices) const
{
    Call call;
    call.args = args;
    call.devices = devices;
    return run(call);
}

std::map<juce::String, juce::String> Workspace::environmentOf(const Call& call) const
{
    std::map<juce::String, juce::String> settings{
        {"PLIM_MIDI", "virtual"},
        {"PLIM_MIDI_LOG", file("traffic.log").getFullPathName()},
        {"PLIM_SETTINGS_DIR", settingsFolder().getFullPathName()}};
    if (call.devices.has_value())
        settings["PLIM_VIRTUAL_DEVICES"] = *call.devices;
    settings["DBUS_SYSTEM_BUS_ADDRESS"] = logind().getAddress();
    // Applied last, so a call can replace any value set above, the log path and the bus address
    // included.
    for (const auto& [name, value] : call.env)
        settings[name] = value;
    return settings;
}

Run Workspace::runHere(const Call& call, const korvo::UpgradeSettings& upgradeSettings) const
{
    EXPECT_TRUE(call.shellScript.isEmpty() && call.input.isEmpty() && !call.holdInput &&
                !call.terminal && call.signals.empty())
        << "only a child process has a terminal, input and signals of its own";

    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    for (const auto& [name, value] : environmentOf(call))
        environment.push_back(
            std::make_unique<ScopedEnvironment>(name.toRawUTF8(), value.toRawUTF8()));
    // The working folder belongs to the whole process, so it is put back at the end: later tests
    // would otherwise start in a folder that ~Workspace deletes.
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();

    Run run;
    {
        EmulatedDevices::FromEnvironment virtualDevices;
        EXPECT_TRUE(virtualDevices.readScript().wasOk());
        const auto parsed = Cli::parseCommandLine(Cli::plimProgram(), call.args);
        EXPECT_EQ(parsed.kind, Cli::ParseOutcome::Kind::runCommand) << parsed.text;

        // Caught only after the checks above, so that gtest's messages about them reach the real
        // stdout and not the run's text.
        CaughtStream out(STDOUT_FILENO), err(STDERR_FILENO);
        // When parsing gave no command to run, parsed.command is not touched and exitCode keeps
        // its -1.
        if (parsed.kind == Cli::ParseOutcome::Kind::runCommand)
        {
            Cli::CommandContext context(virtualDevices.hubFactory(), upgradeSettings);
            run.exitCode = parsed.parsed.command->run(parsed.parsed, context);
        }
        run.rawErr = err.release();
        run.rawOut = out.release();
    }
    run.out = juce::String::fromUTF8(run.rawOut.data(), static_cast<int>(run.rawOut.size()));
    run.err = juce::String::fromUTF8(run.rawErr.data(), static_cast<int>(run.rawErr.size()));
    workingFolder.setAsCurrentWorkingDirectory();
    return run;
}

Run Workspace::run(const Call& call) const
{
    auto settings = environmentOf(call);

    std::vector<std::string> argv{PLIM_CLI_BINARY};
    for (const auto& arg : call.args)
        argv.push_back(arg.toStdString());
    if (call.shellScript.isNotEmpty())
    {
        // The shell takes the place of the binary, and -e ends the script at the first failing
        // command with that command's status. The binary's folder comes first in PATH, so a plain
        // plim means the tested build rather than an installed one.
        argv = {"/bin/sh", "-e", "-c", call.shellScript.toStdString()};
        settings["PATH"] = juce::File(PLIM_CLI_BINARY).getParentDirectory().getFullPathName() +
                           ":" + juce::SystemStats::getEnvironmentVariable("PATH", "/usr/bin:/bin");
    }
    const auto env = childEnvironment(settings);

    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(errPipe) != 0)
    {
        ADD_FAILURE() << "no pipes";
        return {};
    }
    int outRead = -1, outWrite = -1;
    if (call.terminal)
    {
        // Only stdout becomes a terminal; stdin and stderr stay pipes. With the default terminal
        // settings a line end written as \n arrives at outRead as \r\n.
        if (openpty(&outRead, &outWrite, nullptr, nullptr, nullptr) != 0)
        {
            ADD_FAILURE() << "no pseudo-terminal";
            return {};
        }
    }
    else
    {
        if (pipe(outPipe) != 0)
        {
            ADD_FAILURE() << "no pipes";
            return {};
        }
        outRead = outPipe[0];
        outWrite = outPipe[1];
    }

    // Everything the child needs is made before fork(): the test runs threads, and
    // the child may only call async-signal-safe functions until execve().
    const auto workdir = folder.getFullPathName().toStdString();
    // execve takes char* arrays, hence a copy that is not const. The pointers refer to the strings
    // inside argv and envCopy, so neither may change before the fork, and each array must end in a
    // null pointer.
    auto envCopy = env;
    std::vector<char*> childArgs, childEnv;
    for (auto& arg : argv)
        childArgs.push_back(arg.data());
    childArgs.push_back(nullptr);
    for (auto& entry : envCopy)
        childEnv.push_back(entry.data());
    childEnv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0)
    {
        dup2(inPipe[0], STDIN_FILENO);
        dup2(outWrite, STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        // The copies made by dup2 stay open, but the originals must go: a child holding inPipe[1]
        // would keep its own stdin from ever ending.
        for (int fd : {inPipe[0], inPipe[1], outRead, outWrite, errPipe[0], errPipe[1]})
            close(fd);
        // _exit skips the exit handlers and stdio buffers inherited from the test process. A
        // failed chdir shows up as exitCode 126, a failed execve as 127.
        if (chdir(workdir.c_str()) != 0)
            _exit(126);
        execve(childArgs[0], childArgs.data(), childEnv.data());
        _exit(127);
    }
    // The parent gives up the child's ends. With its own copy of a write end open it would never
    // read an end of output, and the loop below would run until the hang guard.
    close(inPipe[0]);
    close(outWrite);
    close(errPipe[1]);

    const auto input = call.input.toStdString();
    if (!input.empty()) [[maybe_unused]]
        auto written = write(inPipe[1], input.data(), input.size());
    if (!call.holdInput)
        close(inPipe[1]);

    std::string out, err;
    std::string seen; // both outputs in the order they arrived, for the signals' texts
    std::size_t searchFrom = 0, nextSignal = 0;
    std::optional<juce::uint32> signalDueAt; // once the next signal's text has appeared
    bool outOpen = true, errOpen = true;
    const auto start = juce::Time::getMillisecondCounter();
    while (outOpen || errOpen)
    {
        pollfd fds[2] = {{outRead, POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        // The short timeout bounds how late a waiting step is taken while the child is silent:
        // with delayMs 100 and the text found at 1000, the step is due at 1100 and follows within
        // about 20 ms, not 500.
        const int ready = poll(fds, 2, signalDueAt.has_value() ? 20 : 500);
        if (ready > 0)
        {
            const auto outBefore = out.size(), errBefore = err.size();
            if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
                appendFrom(outRead, out, outOpen);
            if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
                appendFrom(errPipe[0], err, errOpen);
            // Adds just this round's new bytes. Within a round stdout goes before stderr,
            // whichever was written first.
            seen += out.substr(outBefore) + err.substr(errBefore);
        }
        // At most one step is taken per round, in the order listed. A step whose text never
        // appears holds back those after it, and steps still waiting when both outputs have ended
        // are not taken.
        if (nextSignal < call.signals.size())
        {
            const auto& signal = call.signals[nextSignal];
            const auto now = juce::Time::getMillisecondCounter();
            if (!signalDueAt.has_value())
                if (const auto at = seen.find(signal.after.toStdString(), searchFrom);
                    at != std::string::npos)
                {
                    signalDueAt = now + static_cast<juce::uint32>(signal.delayMs);
                    // Moves past the match, so the same text listed twice needs two appearances: a
                    // five-byte text found at 10 makes the next search start at 15. Without a
                    // match it stays put, so a text that arrives in two reads is still found.
                    searchFrom = at + signal.after.toStdString().size();
                }
            if (signalDueAt.has_value() && now >= *signalDueAt)
            {
                if (signal.action)
                    signal.action();
                if (signal.closeOutput && outOpen)
                {
                    close(outRead);
                    outRead = -1;
                    outOpen = false;
                }
                if (const auto typed = signal.input.toStdString(); !typed.empty())
                {
                    [[maybe_unused]] const auto written =
                        write(inPipe[1], typed.data(), typed.size());
                }
                if (signal.number != 0)
                    kill(child, signal.number);
                signalDueAt.reset();
                ++nextSignal;
            }
        }
        // Unsigned subtraction gives the right elapsed time even when the millisecond counter
        // wraps. After SIGKILL the child is reaped below, which gives exitCode 137 (128 + 9) and
        // killedBy 9.
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32)hangGuardMs)
        {
            kill(child, SIGKILL);
            ADD_FAILURE() << "plim hung: " << call.args.joinIntoString(" ").toStdString();
            break;
        }
    }
    if (outRead >= 0)
        close(outRead);
    close(errPipe[0]);

    int status = 0;
    waitpid(child, &status, 0);
    // Closed only after waitpid, so the child never saw its stdin end.
    if (call.holdInput)
        close(inPipe[1]);
    Run result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.killedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.rawOut = out;
    result.rawErr = err;
    result.out = juce::String::fromUTF8(out.data(), static_cast<int>(out.size()));
    result.err = juce::String::fromUTF8(err.data(), static_cast<int>(err.size()));
    // Debug builds of JUCE print their version on stderr as the program starts.
    if (result.err.startsWith("JUCE v"))
        result.err = result.err.fromFirstOccurrenceOf("\n", false, false);
    return result;
}

std::vector<LoggedMessage> Workspace::log() const
{
    std::vector<LoggedMessage> messages;
    juce::StringArray lines;
    lines.addLines(file("traffic.log").loadFileAsString());
    for (const auto& line : lines)
    {
        // 12.345 out "Port name" 8F 7F 7F
        const int firstQuote = line.indexOfChar('"');
        // Searching from both ends keeps a port name that contains quotes whole.
        const int lastQuote = line.lastIndexOfChar('"');
        if (firstQuote < 0 || lastQuote <= firstQuote)
            continue;
        LoggedMessage message;
        message.direction =
            line.substring(0, firstQuote).trim().fromFirstOccurrenceOf(" ", false, false);
        message.port = line.substring(firstQuote + 1, lastQuote);
        // The text after the last quote starts with a space, which makes an empty first token;
        // skipping it leaves 8F, 7F and 7F for the line above.
        for (const auto& token :
             juce::StringArray::fromTokens(line.substring(lastQuote + 1), " ", {}))
            if (token.isNotEmpty())
                message.bytes.push_back(static_cast<std::uint8_t>(token.getHexValue32()));
        messages.push_back(std::move(message));
    }
    return messages;
}

std::vector<std::vector<std::uint8_t>> Workspace::sentTo(const juce::String& port) const
{
    std::vector<std::vector<std::uint8_t>> sent;
    for (const auto& message : log())
        if (message.direction == "out" && message.port == port)
            sent.push_back(message.bytes);
    return sent;
}

StandInLogind& Workspace::logind() const
{
    if (systemBus == nullptr)
    {
        systemBus = std::make_unique<StandInLogind>();
        EXPECT_TRUE(systemBus->isRunning()) << systemBus->getProblem();
    }
    return *systemBus;
}

void Workspace::clearLog() const
{
    file("traffic.log").deleteFile();
}

juce::String hex(const std::vector<std::uint8_t>& bytes)
{
    juce::StringArray parts;
    for (auto byte : bytes)
        parts.add(
            juce::String::toHexString(static_cast<int>(byte)).paddedLeft('0', 2).toUpperCase());
    return parts.joinIntoString(" ");
}

juce::StringArray lines(const juce::String& text)
{
    juce::StringArray result;
    result.addLines(text);
    result.removeEmptyStrings();
    return result;
}

std::string jsonProblem(const std::string& text)
{
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Unsigned, so the bytes of a UTF-8 sequence, from 0x80 up, do not turn negative and pass
        // for control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        if (!inString)
        {
            inString = c == '"';
            continue;
        }
        if (c == '"')
            inString = false;
        else if (c < 0x20)
            return "raw control character " + std::to_string(c) + " in a string at " +
                   std::to_string(i);
        else if (c == '\\')
        {
            const char e = i + 1 < text.size() ? text[i + 1] : '\0';
            if (e == 'u')
            {
                // e is 'u', so i + 2 is at most the size and substr cannot throw. Too few digits
                // give a short string, which is refused.
                const auto digits = text.substr(i + 2, 4);
                if (digits.size() != 4 ||
                    digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return "bad \\u escape at " + std::to_string(i);
                // Five here and one from the loop pass the six characters of the escape: one at 10
                // continues at 16. The short escapes use ++i likewise, which keeps \" from ending
                // the string.
                i += 5;
            }
            else if (std::string("\"\\/bfnrt").find(e) == std::string::npos || e == '\0')
                return std::string("bad escape \\") + e + " at " + std::to_string(i);
            else
                ++i;
        }
    }
    if (inString)
        return "unterminated string";
    juce::var parsed;
    if (juce::JSON::parse(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())),
                          parsed)
            .failed())
        return "not JSON";
    return {};
}

bool isUtf8(const std::string& bytes)
{
    return OutsideText::fromUtf8(bytes.data(), bytes.size()).toStdString() == bytes;
}

} // namespace PlimTests
