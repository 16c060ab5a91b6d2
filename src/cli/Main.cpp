// plim, the command-line tool. It starts JUCE's message manager, which the
// firmware upload needs for its waits, without opening a window (no display is
// needed), puts the emulated devices behind PLIM_MIDI=virtual, and runs the
// command that the command table finds on the line.
#include "base/OutsideText.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Interrupts.h"
#include "emulator/EmulatedDevices.h"

#include <juce_events/juce_events.h>

namespace
{
int runCommand(const Cli::ParsedCommand& parsed, EmulatedDevices::FromEnvironment& virtualDevices)
{
    Cli::CommandContext context(virtualDevices.hubFactory());
    // A signal that ends the command still leaves the whole traffic log in its file; the
    // flush is taken away before the context goes (the ports go with the context, and
    // their log is written out then).
    const Cli::Interrupts::BeforeExit flush([&context] { context.flushTrafficLog(); });
    return parsed.command->run(parsed, context);
}
} // namespace

int main(int argc, char* argv[])
{
    // Before any thread starts: interrupts go to the command that runs, on a thread of their own.
    const auto interrupts = Cli::Interrupts::startWatching();
    juce::ScopedJuceInitialiser_GUI messageManager;
    EmulatedDevices::FromEnvironment virtualDevices;
    if (auto read = virtualDevices.readScript(); read.failed())
    {
        Cli::Console::err("plim: " + read.getErrorMessage() + "\n");
        return Cli::ExitCode::failure;
    }

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(OutsideText::fromUtf8(argv[i]));

    const auto outcome = Cli::parseCommandLine(Cli::plimProgram(), args);
    switch (outcome.kind)
    {
    case Cli::ParseOutcome::Kind::showText:
        Cli::Console::out(outcome.text);
        return Cli::ExitCode::success;
    case Cli::ParseOutcome::Kind::usageError:
        Cli::Console::err(outcome.text);
        return Cli::ExitCode::usageError;
    case Cli::ParseOutcome::Kind::runCommand:
        break;
    }
    return runCommand(outcome.parsed, virtualDevices);
}
