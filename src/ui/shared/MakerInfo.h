// The maker's web address and notice line: program settings shown by the
// editor's About box and by the firmware upgrader's texts.
#pragma once

#include <juce_core/juce_core.h>

namespace MakerInfo
{
/** The maker's web site, opened by the About box's link. */
inline juce::String webAddress()
{
    return "https://www.korvo-audio.example/";
}

/** The notice line of the About boxes. */
inline juce::String noticeLine()
{
    return juce::String::fromUTF8("\xc2\xa9 Korvo Audio. All rights reserved.");
}
} // namespace MakerInfo
