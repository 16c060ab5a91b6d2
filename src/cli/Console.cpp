// The console's portable part: dropping output once a stream is gone. Writing, reading
// and whether a stream is a terminal are asked of the system in ConsolePosix.cpp and
// ConsoleWindows.cpp.
#include "cli/Console.h"

#include "base/OutsideText.h"
#include "cli/Interrupts.h"

#include <atomic>

namespace Cli::Console
{
namespace
{
std::atomic<bool> outGone{false}, errGone{false};

void writeTo(int stream, std::atomic<bool>& gone, const juce::String& text)
{
    if (gone.load() || text.isEmpty())
        return;
    // Whatever a command forgot, a control character from outside (an escape sequence in
    // a device's name) never reaches the terminal raw; the tool's own line breaks do.
    const auto written =
        Platform::write(stream, OutsideText::printable(text, "\n\r").toStdString());
    if (written == Platform::Written::all || gone.exchange(true))
        return;
    if (written == Platform::Written::readerGone)
        Interrupts::deliver(Interrupts::Signal::brokenPipe);
}
} // namespace

void out(const juce::String& text)
{
    writeTo(1, outGone, text);
}

void err(const juce::String& text)
{
    writeTo(2, errGone, text);
}
} // namespace Cli::Console
