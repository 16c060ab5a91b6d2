// Buffer sending for the upload's write frames (and whoever else sends buffers).
#include "firmware/SendMidiBuffer.h"

void sendMidiBuffer(MidiPorts::Output& output, const juce::MidiBuffer& buffer)
{
    for (const auto event : buffer)
        output.sendMessageNow(event.getMessage());
}
