// Reading a whole file that the user named: a mapping file, a firmware image. Only a
// regular file is opened, and its size is checked before a byte is read: a named pipe
// would hold the open or the read for ever, a device may never end, and a file of
// gigabytes would sit in memory before anything looked at it.
#pragma once

#include <juce_core/juce_core.h>

namespace InputFile
{
enum class Outcome
{
    ok,
    missing,    // nothing of that name
    notRegular, // a folder, named pipe, device or socket
    tooLarge,   // more than the caller's limit
    unreadable, // no permission, or a read error
};

/** Reads the whole file into `data` when the path names a regular file (symbolic links
    followed) of at most maxBytes. The kind and size come from the file system before
    the file is opened; the open cannot block, and what was opened is checked again, so
    a path swapped in between gains nothing. Reading stops past maxBytes, for a file
    that grows meanwhile. On any failure `data` is left as it was. */
Outcome read(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);
} // namespace InputFile
