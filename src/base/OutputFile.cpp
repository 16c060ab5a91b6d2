// The portable part of the careful file writer: what a failure is called. The writing
// itself is in OutputFilePosix.cpp and OutputFileWindows.cpp.
#include "base/OutputFile.h"

namespace OutputFile
{
juce::String Outcome::reason() const
{
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // Problem that has no text yet.
    switch (problem)
    {
    case Problem::none:
        return {};
    case Problem::isFolder:
        return "a folder has that name";
    case Problem::notRegularFile:
        return "not a regular file";
    case Problem::permissionDenied:
        return "permission denied";
    case Problem::noSpace:
        return "no space left";
    case Problem::nameTooLong:
        return "name too long";
    case Problem::readOnlyFileSystem:
        return "read-only file system";
    case Problem::missingFolder:
        return "no such folder";
    case Problem::tooManyLinks:
        return "too many symbolic links";
    case Problem::sharedFolderLink:
        return "link of another user in a shared folder";
    case Problem::readOnlyFile:
        return "read-only file";
    case Problem::otherOwner:
        return "belongs to another user";
    case Problem::otherHardLinks:
        return "has other hard links";
    case Problem::other:
        break;
    }
    // Reached for Problem::other alone; the fallback covers a system message that was empty.
    return detail.isNotEmpty() ? detail : juce::String("unknown error");
}

// Takes the first row that matches. A std::errc compares as a condition of the generic category,
// so a condition of another category normally ends as Problem::other.
Problem problemFor(const std::error_condition& error)
{
    struct Row
    {
        std::errc code;
        Problem problem;
    };
    // Two codes may share a reason: a path that runs through a plain file (not_a_directory) is
    // reported like a missing folder. Problems without a row, such as otherOwner or
    // sharedFolderLink, never come from here.
    static constexpr Row rows[] = {
        {std::errc::permission_denied, Problem::permissionDenied},
        {std::errc::operation_not_permitted, Problem::permissionDenied},
        {std::errc::no_space_on_device, Problem::noSpace},
        {std::errc::filename_too_long, Problem::nameTooLong},
        {std::errc::read_only_file_system, Problem::readOnlyFileSystem},
        {std::errc::no_such_file_or_directory, Problem::missingFolder},
        {std::errc::not_a_directory, Problem::missingFolder},
        {std::errc::is_a_directory, Problem::isFolder},
        {std::errc::too_many_symbolic_link_levels, Problem::tooManyLinks},
    };
    for (const auto& row : rows)
        if (error == row.code)
            return row.problem;
#ifdef EDQUOT
    // A full quota is a full disk as far as the user can tell.
    if (error == std::error_condition(EDQUOT, std::generic_category()))
        return Problem::noSpace;
#endif
    return Problem::other;
}

// Meant for a real error: a condition of value 0 matches no row and becomes Problem::other, not
// Problem::none. The detail is filled for Problem::other alone, since the others have fixed texts
// in reason().
Outcome failure(const std::error_condition& error)
{
    Outcome outcome;
    outcome.problem = problemFor(error);
    if (outcome.problem == Problem::other)
    {
        // The system's own words, starting lower-case as the named reasons do.
        const auto text = juce::String(error.message());
        // "Input/output error" becomes "input/output error"; an empty message stays empty.
        outcome.detail = text.substring(0, 1).toLowerCase() + text.substring(1);
    }
    return outcome;
}
} // namespace OutputFile
