// plim show: loads a mapping file as the editor's "Load File" does, onto the
// fresh device state of this run, and prints the map and the block it produced.
#include "cli/Commands.h"

#include "base/OutsideText.h"
#include "cli/Console.h"
#include "cli/MappingReport.h"
#include "device/DeviceState.h"

namespace Cli
{
int runShow(const ParsedCommand& command, CommandContext&)
{
    const auto path = command.get("FILE.plim");
    DeviceState state;
    if (const auto loaded = state.openFile(fileFromArgument(path)); loaded.failed())
        return reportFailure(command,
                             loaded.getErrorMessage() + ": " + OutsideText::printable(path));

    const auto report = makeMappingReport(path, state.getMapping());
    Console::out(command.get("--format") == "json" ? formatJson(report) : formatText(report));
    return ExitCode::success;
}
} // namespace Cli
