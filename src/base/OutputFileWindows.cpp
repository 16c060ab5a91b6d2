// Platform code: the careful file writer on Windows. The temporary file has a short
// name in the same folder; ReplaceFileW puts it in the place of an existing file and
// keeps that file's attributes and access rights, MoveFileExW names a new one.
#include "base/OutputFile.h"

#if JUCE_WINDOWS
#include <utility>
#include <windows.h>

namespace OutputFile
{
namespace
{
Outcome lastFailure()
{
    const auto error = static_cast<int>(::GetLastError());
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        return {Problem::noSpace, {}};
    if (error == ERROR_WRITE_PROTECT)
        return {Problem::readOnlyFileSystem, {}};
    if (error == ERROR_FILENAME_EXCED_RANGE)
        return {Problem::nameTooLong, {}};
    return failure(std::system_category().default_error_condition(error));
}

struct Handle
{
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle()
    {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
};
} // namespace

Outcome replace(const juce::File& file, const void* data, size_t size)
{
    // Symbolic links are followed by the file system's own calls; the link stays.
    const auto target = file.getLinkedTarget();
    const auto path = target.getFullPathName();
    const auto attributes = ::GetFileAttributesW(path.toWideCharPointer());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {Problem::isFolder, {}};
    if (exists && (attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return {Problem::notRegularFile, {}};

    juce::File temporary;
    Handle out;
    for (int attempt = 0; attempt < 100 && out.h == INVALID_HANDLE_VALUE; ++attempt)
    {
        temporary = target.getSiblingFile(
            ".plim-" +
            juce::String::toHexString(juce::Random::getSystemRandom().nextInt()).substring(0, 6));
        out.h = ::CreateFileW(temporary.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out.h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            return lastFailure();
    }
    if (out.h == INVALID_HANDLE_VALUE)
        return lastFailure();

    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(juce::jmin(size, static_cast<size_t>(1 << 30)));
        if (!::WriteFile(out.h, bytes, chunk, &written, nullptr))
        {
            auto failed = lastFailure();
            ::CloseHandle(std::exchange(out.h, INVALID_HANDLE_VALUE));
            ::DeleteFileW(temporary.getFullPathName().toWideCharPointer());
            return failed;
        }
        bytes += written;
        size -= written;
    }
    const bool flushed = ::FlushFileBuffers(out.h) != 0;
    auto failed = flushed ? Outcome{} : lastFailure();
    ::CloseHandle(std::exchange(out.h, INVALID_HANDLE_VALUE));

    if (flushed && exists)
    {
        // Keeps the replaced file's attributes and access rights.
        if (::ReplaceFileW(path.toWideCharPointer(),
                           temporary.getFullPathName().toWideCharPointer(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return {};
        failed = lastFailure();
    }
    else if (flushed)
    {
        if (::MoveFileExW(temporary.getFullPathName().toWideCharPointer(), path.toWideCharPointer(),
                          MOVEFILE_WRITE_THROUGH))
            return {};
        failed = lastFailure();
    }
    ::DeleteFileW(temporary.getFullPathName().toWideCharPointer());
    return failed;
}
} // namespace OutputFile
#endif
