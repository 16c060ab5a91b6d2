// The upload's pacing rule and the system value that switches it.
#include "firmware/UploadPacing.h"

#include <juce_core/juce_core.h>

namespace korvo
{

int _mac_major = pacedFromMacMajor;

int macMajorForThisSystem()
{
    const auto type = juce::SystemStats::getOperatingSystemType();
    if ((type & juce::SystemStats::MacOSX) != 0)
        return type - juce::SystemStats::MacOSX;
    return pacedFromMacMajor;
}

void UploadPacer::step()
{
    if (_mac_major < pacedFromMacMajor)
        return;
    if (++counter >= 2)
    {
        juce::Thread::sleep(1);
        counter = 0;
        ++pauses;
    }
}

} // namespace korvo
