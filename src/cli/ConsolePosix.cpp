// Platform code: writing, reading a line and whether stdin and stdout are terminals, on
// Linux and macOS.
#include "cli/Console.h"

#include "base/OutsideText.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace Cli::Console
{
bool stdoutIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool readLine(juce::String& line, const std::function<bool()>& giveUp)
{
    // Byte by byte with poll(), so that the wait can end without an answer.
    std::string text;
    for (;;)
    {
        if (giveUp && giveUp())
            return false;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, 50);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        char c = 0;
        const auto got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
        {
            if (text.empty())
                return false;
            break; // a last line without a line break
        }
        if (c == '\n')
            break;
        text += c;
    }
    line = OutsideText::fromUtf8(text.data(), text.size()).trimCharactersAtEnd("\r");
    return true;
}

namespace Platform
{
Written write(int stream, const std::string& bytes)
{
    const int fd = stream == 2 ? STDERR_FILENO : STDOUT_FILENO;
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const auto wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote > 0)
        {
            done += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        return wrote < 0 && errno == EPIPE ? Written::readerGone : Written::failed;
    }
    return Written::all;
}
} // namespace Platform
} // namespace Cli::Console
#endif
