// A strict reader for the XML documents the program takes from outside (mapping
// files, the firmware server's catalogue). The text passes a strict check before
// JUCE's parser sees it: that parser would follow a DOCTYPE's entities, recurses
// once per nesting level, loops on some processing instructions and reads past the
// end of its input on some broken character references.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace StrictXml
{

/** The largest catalogue document the program reads. */
inline constexpr std::size_t maxBytes = 1 << 20;
/** The deepest nesting of elements it accepts (a catalogue needs two levels). */
inline constexpr int maxDepth = 32;
/** The most attributes one element may carry (an entry has four). */
inline constexpr int maxAttributes = 64;

/** Whether the bytes form a document this program reads: at most maxBytes of valid
    UTF-8 (a leading byte-order mark allowed), well-formed XML with one document
    element, processing instructions only outside it, no DOCTYPE or other markup
    declaration, no references but the five
    predefined entities and character references, ASCII names, matching end tags,
    no repeated attribute, and within maxDepth and maxAttributes. */
bool isAcceptable(const void* data, std::size_t size);

/** The document element of an acceptable document; null for anything else. */
std::unique_ptr<juce::XmlElement> parse(const void* data, std::size_t size);

} // namespace StrictXml
