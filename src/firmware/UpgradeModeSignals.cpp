// Upgrade-mode request and closing reset.
#include "firmware/UpgradeModeSignals.h"

#include "firmware/UpgradeFrames.h"

namespace korvo
{

void sendUpgradeModeRequest(MidiPorts::Output& output, int pid)
{
    const auto forms = requestFormsFor(pid);

    juce::Thread::sleep(2);
    output.sendMessageNow(markerMessage());
    if (forms.nineByte)
        output.sendMessageNow(makeFirmwareUpgradeRequest(pid));
    else
        output.sendMessageNow(makeFirmwareUpgradeRequestX(pid, 8));

    if (forms.nineByte && forms.eightByte)
    {
        juce::Thread::sleep(2);
        output.sendMessageNow(markerMessage());
        output.sendMessageNow(makeFirmwareUpgradeRequestX(pid, 8));
    }
}

int sendClosingReset(MidiPorts::Backend& backend)
{
    auto names = backend.getOutputNames();
    names.removeEmptyStrings();

    const auto messages = commandFrameMessages(makeResetFrame());
    int reached = 0;
    for (const auto& name : names)
    {
        if (!name.contains(upgradePortText))
            continue;
        auto output = backend.openOutput(name);
        if (output == nullptr)
            continue;
        for (const auto& message : messages)
        {
            output->sendMessageNow(message);
            juce::Thread::sleep(1);
        }
        ++reached;
    }
    juce::Thread::sleep(50);
    return reached;
}

} // namespace korvo
