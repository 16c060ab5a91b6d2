// plim send: the editor's "Load File" followed by its "Send Data", with the port
// and the product identifier chosen as the editor chooses them.
#include "cli/Commands.h"

#include "base/OutsideText.h"
#include "catalogue/Product.h"
#include "cli/Console.h"
#include "device/ControllerPorts.h"
#include "device/DeviceState.h"

namespace Cli
{
int runSend(const ParsedCommand& command)
{
    DeviceState state; // this run's own: the editor's settings file is not touched
    const auto path = command.get("FILE.plim");
    if (command.has("FILE.plim"))
        if (const auto loaded = state.openFile(fileFromArgument(path)); loaded.failed())
            return reportFailure(command,
                                 loaded.getErrorMessage() + ": " + OutsideText::printable(path));

    if (command.has("--model"))
        state.setPID(korvo::servedPidWithOctaves(command.get("--model").getIntValue()));

    // Without --port, the editor's own choice: the first controller port of a Quilla mini.
    auto port = command.get("--port");
    if (port.isEmpty())
        port = getFirstDevnamByPidRange(isPidInRange);

    // A port that names a Quilla mini decides the model, as the editor's "Connect" does.
    const int portPid = static_cast<int>(korvo::Product::fromDeviceName(port));
    if (isPidInRange(portPid))
    {
        if (command.has("--model") && state.getPID() != portPid)
            Console::err("plim send: --model " + command.get("--model") +
                         " ignored: " + OutsideText::printable(port).quoted() + " is a " +
                         korvo::Product(portPid).getName() + "\n");
        state.setPID(portPid);
    }

    state.setCurrentOutputDevice(port);
    if (const auto sent = state.sendCurrentMapping(); sent.failed())
        return reportFailure(command, sent.getErrorMessage());

    const auto what = command.has("--defaults") ? juce::String("the default mapping")
                                                : OutsideText::printable(path);
    Console::out("Sent " + what + " to " + OutsideText::printable(port).quoted() + " as " +
                 korvo::Product(state.getPID()).getName() + " (" + juce::String(state.getPID()) +
                 ").\nDone!\n");
    return ExitCode::success;
}
} // namespace Cli
