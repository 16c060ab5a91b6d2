// Platform code on Windows: writing, reading a line and whether stdin and stdout are
// console windows. A console shows the bytes written to it in its own code page (an OEM
// one such as 437 or 850), whatever the program's own code page is, so UTF-8 bytes would
// come out garbled there: text to and from a console window goes as characters; pipes and
// files get the UTF-8 bytes.
#include "cli/Console.h"

#include "base/OutsideText.h"

#if JUCE_WINDOWS
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <vector>

namespace Cli::Console
{
namespace
{
/** The console behind a standard handle, or nullptr for a pipe, a file or NUL (which
    _isatty would call a terminal). */
HANDLE consoleBehind(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

/** Reads one line as characters from a console window; false at the end of the input or
    when `giveUp` says so after Ctrl-C ended a read. */
bool readLineFromConsoleWindow(HANDLE console, juce::String& line,
                               const std::function<bool()>& giveUp)
{
    std::vector<wchar_t> text;
    wchar_t buffer[256];
    for (;;)
    {
        DWORD got = 0;
        SetLastError(ERROR_SUCCESS);
        if (!ReadConsoleW(console, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr))
            got = 0;
        if (got == 0)
        {
            // Ctrl-C ends the read without input; the interrupt goes to its watcher, and
            // the program goes on waiting for the line unless it gives up.
            if (GetLastError() == ERROR_OPERATION_ABORTED)
            {
                if (giveUp && giveUp())
                    return false;
                Sleep(50);
                continue;
            }
            if (text.empty())
                return false;
            break;
        }
        text.insert(text.end(), buffer, buffer + got);
        if (text.back() == L'\n')
            break;
    }
    // Ctrl-Z at the start of a line ends the input, as it does for the system's own tools.
    if (!text.empty() && text.front() == 0x1a)
        return false;
    line = juce::String(text.data(), text.size()).trimCharactersAtEnd("\r\n");
    return true;
}
} // namespace

bool stdoutIsTerminal()
{
    return consoleBehind(STD_OUTPUT_HANDLE) != nullptr;
}

bool stdinIsTerminal()
{
    return consoleBehind(STD_INPUT_HANDLE) != nullptr;
}

bool readLine(juce::String& line, const std::function<bool()>& giveUp)
{
    if (const HANDLE console = consoleBehind(STD_INPUT_HANDLE))
        return readLineFromConsoleWindow(console, line, giveUp);
    std::string text;
    if (!std::getline(std::cin, text))
        return false;
    line = OutsideText::fromUtf8(text.data(), text.size()).trimCharactersAtEnd("\r");
    return true;
}

namespace Platform
{
Written write(int stream, const std::string& bytes)
{
    if (const HANDLE console = consoleBehind(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE))
    {
        const auto text = OutsideText::fromUtf8(bytes.data(), bytes.size());
        const auto* wide = text.toWideCharPointer();
        auto left = static_cast<DWORD>(wcslen(wide));
        for (const wchar_t* next = wide; left > 0;)
        {
            DWORD written = 0;
            if (!WriteConsoleW(console, next, left, &written, nullptr) || written == 0)
                return Written::failed; // the console went away
            next += written;
            left -= written;
        }
        return Written::all;
    }
    auto* file = stream == 2 ? stderr : stdout;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0)
        return Written::all;
    return errno == EPIPE ? Written::readerGone : Written::failed;
}
} // namespace Platform
} // namespace Cli::Console
#endif
