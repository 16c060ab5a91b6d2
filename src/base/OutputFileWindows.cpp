// Platform code: the careful file writer on Windows. The temporary file has a short
// name in the same folder; ReplaceFileW puts it in the place of an existing file and
// keeps that file's attributes and access rights, MoveFileExW names a new one.
#include "base/OutputFile.h"

#if JUCE_WINDOWS
#include <string>
#include <utility>
#include <windows.h>

namespace OutputFile
{
namespace
{
Outcome failureFor(DWORD error)
{
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        return {Problem::noSpace, {}};
    if (error == ERROR_WRITE_PROTECT)
        return {Problem::readOnlyFileSystem, {}};
    if (error == ERROR_FILENAME_EXCED_RANGE)
        return {Problem::nameTooLong, {}};
    return failure(std::system_category().default_error_condition(static_cast<int>(error)));
}

Outcome lastFailure()
{
    return failureFor(::GetLastError());
}

struct Handle
{
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle() { close(); }
    void close()
    {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(h, INVALID_HANDLE_VALUE));
    }
};

/** The path of the file `opened` is, with the file system's symbolic links and junctions
    followed (the system opened it through them), in the plain form ("C:\..." or
    "\\server\..."); empty when the system cannot tell. */
std::wstring finalPathOf(const Handle& opened)
{
    const auto flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const auto length = ::GetFinalPathNameByHandleW(opened.h, nullptr, 0, flags);
    if (length == 0)
        return {};
    std::wstring path(length, L'\0');
    const auto written = ::GetFinalPathNameByHandleW(opened.h, path.data(), length, flags);
    if (written == 0 || written >= length)
        return {};
    path.resize(written);
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\" + path.substr(7);
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path.substr(4);
    return path;
}

std::wstring folderOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

/** Writes all the bytes to the file, which then reaches the disk. */
Outcome writeAll(const Handle& out, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(juce::jmin(size, static_cast<size_t>(1 << 30)));
        if (!::WriteFile(out.h, bytes, chunk, &written, nullptr))
            return lastFailure();
        bytes += written;
        size -= written;
    }
    return ::FlushFileBuffers(out.h) ? Outcome{} : lastFailure();
}

/** Puts the written temporary file in the place of `path`. Sets `keepTemporary` when it
    failed after the replaced file was gone: the temporary then holds the only copy. */
Outcome putInPlace(const std::wstring& temporary, const std::wstring& path, bool exists,
                   bool& keepTemporary)
{
    if (!exists)
        return ::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)
                   ? Outcome{}
                   : lastFailure();
    // Keeps the replaced file's attributes and access rights.
    if (::ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                       nullptr, nullptr))
        return {};
    const auto error = ::GetLastError();
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT)
        return failureFor(error);
    // The replaced file is gone already and the temporary holds the new content: it goes
    // into the file's place, or stays where it is, never deleted.
    if (::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    keepTemporary = true;
    return {Problem::other, "the new content could not take the file's place; it is kept in " +
                                juce::String(temporary.c_str())};
}
} // namespace

Outcome replace(const juce::File& file, const void* data, size_t size)
{
    // The file as named, or the file its symbolic link or junction leads to: the system's
    // own calls follow those. Never a shell shortcut (a ".lnk" file, which JUCE's
    // File::getLinkedTarget() reads, also in the place of a missing file: "foo.plim"
    // would lead to where "foo.plim.lnk" points).
    std::wstring path = file.getFullPathName().toWideCharPointer();
    bool exists = false;
    {
        Handle existing;
        existing.h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (existing.h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            return lastFailure();
        exists = existing.h != INVALID_HANDLE_VALUE;
        if (exists)
        {
            BY_HANDLE_FILE_INFORMATION info = {};
            if (!::GetFileInformationByHandle(existing.h, &info))
                return lastFailure();
            if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return {Problem::isFolder, {}};
            if (::GetFileType(existing.h) != FILE_TYPE_DISK ||
                (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0)
                return {Problem::notRegularFile, {}};
            // Other names would keep the old content (see OutputFilePosix.cpp).
            if (info.nNumberOfLinks > 1)
                return {Problem::otherHardLinks, {}};
            if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
                return {Problem::readOnlyFile, {}};
            if (auto followed = finalPathOf(existing); !followed.empty())
                path = std::move(followed);
        }
    }

    std::wstring temporary;
    Handle out;
    for (int attempt = 0; attempt < 100 && out.h == INVALID_HANDLE_VALUE; ++attempt)
    {
        const auto letters =
            juce::String::toHexString(juce::Random::getSystemRandom().nextInt()).paddedLeft('0', 8);
        temporary = folderOf(path) + L"\\.plim-" + letters.substring(0, 6).toWideCharPointer();
        out.h = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out.h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            return lastFailure();
    }
    if (out.h == INVALID_HANDLE_VALUE)
        return lastFailure();

    auto outcome = writeAll(out, data, size);
    out.close();
    bool keepTemporary = false;
    if (outcome.wasOk())
        outcome = putInPlace(temporary, path, exists, keepTemporary);
    if (!outcome.wasOk() && !keepTemporary)
        ::DeleteFileW(temporary.c_str());
    return outcome;
}
} // namespace OutputFile
#endif
