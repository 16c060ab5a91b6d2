// Mapping files (".plim"): one control map written as UTF-8 XML. Reading
// checks the document before anything in the program is touched, so a file
// that is not a mapping changes nothing.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace MappingFile
{
/** Mapping files are a few kilobytes; anything larger is not one. */
inline constexpr juce::int64 maxFileSize = 1024 * 1024;

inline constexpr const char* loadFailed = "Could not load mapping data";
inline constexpr const char* noXml = "Could not save current mapping to disk";
inline constexpr const char* writeFailed = "Failed to write mapping file";

/** Whether a map tree is one that a load may install: type "map" with at most a
    "mode" and a "name", one "controls" child holding exactly seven "control" nodes
    with the ids 1 to 7, and on those only "id", "kind" and the map properties of the
    block's fields (ParameterBlock::fields), each once, as text, the numbers within the
    picks of their fields. Names are compared exactly. */
bool isValidMap(const juce::ValueTree& map);

/** Reads a mapping file and checks it; on success `map` is the file's map tree (no DTD
    or external entity is ever loaded). */
juce::Result read(const juce::File& file, juce::ValueTree& map);

/** The document a mapping file holds: the XML declaration and the map tree, lines
    wrapped at 60 characters. Empty when the tree gives no XML. */
juce::String documentText(const juce::ValueTree& map);

/** Writes a map tree's document in place of the file, as OutputFile::replace does: a
    symbolic link is written through (not another user's in a shared folder), owner and
    permissions are kept, anything but a regular file the user may write and without
    other hard links is refused. Fails with noXml, or with writeFailed and the reason
    ("Failed to write mapping file: permission denied"). */
juce::Result write(const juce::ValueTree& map, const juce::File& file);
} // namespace MappingFile
