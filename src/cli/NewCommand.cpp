// plim new: a mapping file holding the default map of one control mode, as the
// editor would save it right after start-up in that mode.
#include "cli/Commands.h"

#include "base/OutsideText.h"
#include "cli/Console.h"
#include "device/MappingFile.h"
#include "model/CtMap.h"
#include "model/ParameterBlock.h"

namespace Cli
{
int runNew(const ParsedCommand& command)
{
    const auto file = fileFromArgument(command.get("FILE.plim"));
    const auto path = OutsideText::printable(command.get("FILE.plim"));
    if (file.exists() && !command.has("--force"))
        return reportFailure(command, path + " exists (use --force to replace it)");
    if (file.isDirectory())
        return reportFailure(command, juce::String(MappingFile::writeFailed) + ": " + path);

    const CtMode mode(command.get("--mode", CtMode(CtMode::UserDefined).getSlug()));
    // Pro Tools takes its defaults from the block, which a started editor holds
    // at the block's own defaults.
    Defa::resetBlock();
    const CtMap map(mode);
    if (const auto written = MappingFile::write(map.getState(), file); written.failed())
        return reportFailure(command, written.getErrorMessage() + ": " + path);

    Console::out("Wrote " + path + " (" + mode.getName() + ").\n");
    return ExitCode::success;
}
} // namespace Cli
