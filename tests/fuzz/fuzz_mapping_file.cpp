// Arbitrary bytes as a mapping file: loading must never crash, and a rejected
// file must leave the device state and the parameter block exactly as they were.
#include "device/DeviceState.h"
#include "model/ParameterBlock.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const juce::File file = []
    {
        auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getChildFile("plim-fuzz-" + juce::String((int)getpid()));
        dir.createDirectory();
        return dir.getChildFile("input.plim");
    }();

    file.replaceWithData(data, size);
    static DeviceState deviceState;
    auto* state = &deviceState;
    const auto modesBefore = state->getModes().toXmlString();
    const auto blockBefore = Defa::_send;
    const auto pidBefore = state->getPID();
    const int modeBefore = state->getCurrentCtMode();

    if (state->openFile(file).failed())
    {
        if (state->getModes().toXmlString() != modesBefore || Defa::_send != blockBefore ||
            state->getPID() != pidBefore || state->getCurrentCtMode() != modeBefore)
            std::abort();
    }
    return 0;
}
