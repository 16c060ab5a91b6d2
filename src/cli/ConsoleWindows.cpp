// Platform code on Windows: whether stdin and stdout are console windows, and text to
// and from them as characters. A console shows the bytes written to it in its own code
// page (an OEM one such as 437 or 850), whatever the program's own code page is, so
// UTF-8 bytes would come out garbled there; pipes and files get the UTF-8 bytes.
#include "cli/Console.h"

#if JUCE_WINDOWS
#include <windows.h>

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
} // namespace

bool stdoutIsTerminal()
{
    return consoleBehind(STD_OUTPUT_HANDLE) != nullptr;
}

bool stdinIsTerminal()
{
    return consoleBehind(STD_INPUT_HANDLE) != nullptr;
}

bool writeToConsoleWindow(const juce::String& text, bool toStderr)
{
    const HANDLE console = consoleBehind(toStderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (console == nullptr)
        return false;
    const auto wide = text.toWideCharPointer();
    auto left = static_cast<DWORD>(wcslen(wide));
    for (const wchar_t* next = wide; left > 0;)
    {
        DWORD written = 0;
        if (!WriteConsoleW(console, next, left, &written, nullptr) || written == 0)
            break; // the console went away: nothing else could show the text
        next += written;
        left -= written;
    }
    return true;
}

bool readLineFromConsoleWindow(juce::String& line, bool& ended)
{
    const HANDLE console = consoleBehind(STD_INPUT_HANDLE);
    if (console == nullptr)
        return false;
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
            // Ctrl-C ends the read without input; the interrupt goes to its handler,
            // which decides whether the program goes on waiting for the line.
            if (GetLastError() == ERROR_OPERATION_ABORTED)
            {
                Sleep(50);
                continue;
            }
            if (text.empty())
            {
                ended = true;
                return true;
            }
            break;
        }
        text.insert(text.end(), buffer, buffer + got);
        if (text.back() == L'\n')
            break;
    }
    // Ctrl-Z at the start of a line ends the input, as it does for the system's own tools.
    if (!text.empty() && text.front() == 0x1a)
    {
        ended = true;
        return true;
    }
    line = juce::String(text.data(), text.size()).trimCharactersAtEnd("\r\n");
    ended = false;
    return true;
}
} // namespace Cli::Console
#endif
