// Replacing a file the user named (a mapping file) as a careful program does: the new
// content goes to a temporary file with a short name in the same folder, reaches the
// disk, and is renamed over the file in one step, so the old content stays whole until
// the new one is. A symbolic link is written through to its target and stays a link;
// the replaced file keeps its permissions (and, where allowed, its owner); a folder,
// named pipe, device or socket in the file's place is refused, never replaced. A
// failure says why, in words the user can act on.
#pragma once

#include <juce_core/juce_core.h>

#include <system_error>

namespace OutputFile
{
enum class Problem
{
    none,
    isFolder,           // a folder is where the file should go
    notRegularFile,     // a named pipe, device or socket is there
    permissionDenied,   // the folder or the file may not be written
    noSpace,            // the disk (or the user's quota) is full
    nameTooLong,        // the name, or the whole path, is longer than the file system allows
    readOnlyFileSystem, // the file system is mounted read-only
    missingFolder,      // a folder on the path does not exist (or is a file)
    tooManyLinks,       // the symbolic links go round in a circle, or too deep
    sharedFolderLink,   // a link in a sticky, world-writable folder (like /tmp) that
                        // neither the user nor the folder's owner made: not followed
    readOnlyFile,       // the file is there and the user may not write it
    otherOwner,         // the file belongs to another user, and its owner could not be kept
    otherHardLinks,     // the file has other names (hard links) that a new file would leave
                        // holding the old content
    other,              // anything else; `detail` holds the system's words
};

struct Outcome
{
    Problem problem = Problem::none;
    juce::String detail; // the system's text, for Problem::other

    bool wasOk() const { return problem == Problem::none; }
    /** "permission denied", "no space left", ...; empty when it went well. */
    juce::String reason() const;
};

/** The problem a system error stands for; Problem::other for one without a name of its
    own. Portable: errno values and Windows errors both map to std::errc. */
Problem problemFor(const std::error_condition& error);

/** The outcome of a failed system call with this error (detail: the system's words). */
Outcome failure(const std::error_condition& error);

/** Replaces the content of `file` (or, for a symbolic link, of the file it leads to)
    with `size` bytes, atomically. The temporary file holds the final permissions and
    owner before its first byte: those of the replaced file, or for a file that does not
    exist yet the permissions new files get (the umask applies). */
Outcome replace(const juce::File& file, const void* data, size_t size);
} // namespace OutputFile
