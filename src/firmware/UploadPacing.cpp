// The system value that switches the upload's pacing.
#include "firmware/UploadPacing.h"

#include <juce_core/juce_core.h>

namespace korvo
{

int macMajorForThisSystem()
{
    const auto type = juce::SystemStats::getOperatingSystemType();
    if ((type & juce::SystemStats::MacOSX) != 0)
        return type - juce::SystemStats::MacOSX;
    return pacedFromMacMajor;
}

} // namespace korvo
