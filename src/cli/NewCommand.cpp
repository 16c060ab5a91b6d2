// plim new: a mapping file holding the default map of one control mode, as the
// editor would save it right after start-up in that mode.
#include "cli/Commands.h"

#include "base/OutputFile.h"
#include "base/OutsideText.h"
#include "cli/Console.h"
#include "cli/Interrupts.h"
#include "device/MappingFile.h"
#include "model/ControlMap.h"
#include "model/ParameterBlock.h"

namespace Cli
{
int runNew(const ParsedCommand& command, CommandContext&)
{
    const auto file = fileFromArgument(command.get("FILE.plim"));
    const auto path = OutsideText::printable(command.get("FILE.plim"));
    if (file.exists() && !command.has("--force"))
        return reportFailure(command, path + " exists (use --force to replace it)");

    const ControlMode mode(command.get("--mode", ControlMode(ControlMode::UserDefined).getSlug()));
    // Pro Tools takes its defaults from the block, which a started editor holds
    // at the block's own defaults.
    const ControlMap map(mode, ParameterBlock::defaultBlock);
    const auto text = MappingFile::documentText(map.getState());
    if (text.isEmpty())
        return reportFailure(command, juce::String(MappingFile::noXml) + ": " + path);

    // A signal waits for the write, a short one, to end: the temporary file is then in the
    // file's place or gone, never left beside it. The signal ends the tool after that.
    OutputFile::Outcome written;
    std::optional<Interrupts::Signal> interrupted;
    {
        Interrupts::Recording interrupts;
        written = OutputFile::replace(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
        interrupted = interrupts.take();
    }
    if (!written.wasOk())
        reportFailure(command, juce::String(MappingFile::writeFailed) + ": " + path + ": " +
                                   written.reason());
    else
        Console::out("Wrote " + path + " (" + mode.getName() + ").\n");
    if (interrupted)
        return Interrupts::exitCodeFor(*interrupted);
    return written.wasOk() ? ExitCode::success : ExitCode::failure;
}
} // namespace Cli
