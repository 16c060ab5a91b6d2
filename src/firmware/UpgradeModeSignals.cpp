// Upgrade-mode request and closing reset.
#include "firmware/UpgradeModeSignals.h"

#include "firmware/UpgradeFrames.h"
#include "midi/PacedSender.h"

#include <memory>
#include <vector>

namespace korvo
{

void sendUpgradeModeRequest(MidiPorts::Output& output, int pid)
{
    const auto forms = requestFormsFor(pid);

    MidiPorts::pause(2);
    output.sendMessageNow(markerMessage());
    if (forms.nineByte)
        output.sendMessageNow(makeFirmwareUpgradeRequest(pid));
    else
        output.sendMessageNow(makeFirmwareUpgradeRequestOfLength(pid, 8));

    if (forms.nineByte && forms.eightByte)
    {
        MidiPorts::pause(2);
        output.sendMessageNow(markerMessage());
        output.sendMessageNow(makeFirmwareUpgradeRequestOfLength(pid, 8));
    }
}

int sendClosingReset(MidiPorts::Backend& backend)
{
    // Every port is opened by its position before anything is sent: two products in upgrade
    // mode show ports of the same name and each needs its reset, and a product that takes
    // its reset removes its ports, which moves the positions of those after it.
    const auto names = backend.getOutputNames();
    std::vector<std::unique_ptr<MidiPorts::Output>> outputs;
    for (int index = 0; index < names.size(); ++index)
        if (names[index].isNotEmpty() && PortNames::isUpgradeModePort(names[index]))
            if (auto output = backend.openOutputAt(index))
                outputs.push_back(std::move(output));

    const auto messages = commandFrameMessages(makeResetFrame());
    for (auto& output : outputs)
    {
        for (const auto& message : messages)
        {
            output->sendMessageNow(message);
            MidiPorts::pause(1);
        }
        output = nullptr; // closed before the next port, as if opened one at a time
    }
    MidiPorts::pause(50);
    return static_cast<int>(outputs.size());
}

} // namespace korvo
