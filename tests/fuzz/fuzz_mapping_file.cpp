// Arbitrary bytes as a mapping file: loading must never crash; an accepted file
// must install a map that passes the loader's own check and leave every byte of
// the parameter block within the range of its field; a rejected file must leave
// the device state and the parameter block exactly as they were.
#include "device/DeviceState.h"
#include "device/MappingFile.h"
#include "model/ParameterBlock.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
bool blockInRange(const ParameterBlock::Block& b)
{
    for (int status : {0, 5, 10, 14})
        if (b[(size_t)status] != 0xB0 && b[(size_t)status] != 0xE0)
            return false;
    for (int channel : {1, 6, 11, 15, 19, 28})
        if (b[(size_t)channel] > 15)
            return false;
    for (int value : {2, 7, 8, 12, 16})
        if (b[(size_t)value] > 127)
            return false;
    for (int reserved : {3, 4, 9, 21, 22, 23, 24, 25, 26, 27, 32, 33, 34, 35})
        if (b[(size_t)reserved] != 0)
            return false;
    return b[13] <= 1 && b[17] <= 1 && b[18] <= 8 && (b[20] == 1 || b[20] == 2) && b[29] <= 8 &&
           b[30] <= 8 && b[31] <= 6;
}
} // namespace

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
    const auto blockBefore = state->getMapping().getBlock();
    const auto pidBefore = state->getPID();
    const int modeBefore = state->getCurrentControlMode();

    if (state->openFile(file).failed())
    {
        if (state->getModes().toXmlString() != modesBefore ||
            state->getMapping().getBlock() != blockBefore || state->getPID() != pidBefore ||
            state->getCurrentControlMode() != modeBefore)
            std::abort();
    }
    else if (!MappingFile::isValidMap(state->getCurrentMap().getState()) ||
             !blockInRange(state->getMapping().getBlock()))
    {
        std::abort();
    }
    return 0;
}
