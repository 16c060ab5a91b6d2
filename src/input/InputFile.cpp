// Whole-file reads of regular files only, with the size checked first.
#include "input/InputFile.h"

#if JUCE_WINDOWS
#include <filesystem>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace InputFile
{
#if JUCE_WINDOWS
// The kind and size are asked of the path, then the file is opened and read with the limit applied
// once more. `data` is assigned only in the last step, so each earlier return leaves the caller's
// block alone.
Outcome read(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    std::error_code error;
    const std::filesystem::path path(file.getFullPathName().toWideCharPointer());
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return Outcome::missing;
    if (!std::filesystem::is_regular_file(status))
        return Outcome::notRegular;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return Outcome::unreadable;
    if (static_cast<juce::int64>(size) > maxBytes)
        return Outcome::tooLarge;

    juce::FileInputStream in(file);
    if (!in.openedOk())
        return Outcome::unreadable;
    juce::MemoryBlock bytes;
    // Asking for one byte past the limit shows a file that has grown since the size check: with
    // maxBytes 100, a result of 101 means too large, while 100 still fits.
    if (in.readIntoMemoryBlock(bytes, static_cast<ssize_t>(maxBytes + 1)) >
        static_cast<size_t>(maxBytes))
        return Outcome::tooLarge;
    data = std::move(bytes);
    return Outcome::ok;
}
#else
namespace
{
// Called twice by read: on what the path names before the open, then on what the descriptor really
// holds.
Outcome check(const struct stat& info, juce::int64 maxBytes)
{
    if (!S_ISREG(info.st_mode))
        return Outcome::notRegular;
    if (static_cast<juce::int64>(info.st_size) > maxBytes)
        return Outcome::tooLarge;
    return Outcome::ok;
}

// Closes the descriptor on every way out of read. It must not be copied, since both copies would
// close the same number.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

Outcome read(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return Outcome::missing;

    // Asked before the open because merely opening a device or pipe can have effects of its own.
    struct stat info = {};
    if (::stat(path.toRawUTF8(), &info) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? Outcome::missing : Outcome::unreadable;
    if (const auto outcome = check(info, maxBytes); outcome != Outcome::ok)
        return outcome;

    // Without O_NONBLOCK a pipe put in the file's place since would hold the open
    // until a writer came; on a regular file the flag changes nothing.
    const Descriptor in{::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (in.fd < 0)
        return Outcome::unreadable;
    // fstat looks at the opened file itself, so a path that now leads elsewhere cannot change the
    // answer.
    if (::fstat(in.fd, &info) != 0)
        return Outcome::unreadable;
    if (const auto outcome = check(info, maxBytes); outcome != Outcome::ok)
        return outcome;

    juce::MemoryOutputStream bytes(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;)
    {
        // A signal may interrupt the read before any byte arrives; that is retried, not reported
        // as a failure.
        const auto got = ::read(in.fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Outcome::unreadable;
        if (got == 0)
            break;
        // Tested before the block is stored. With maxBytes 100000, two full blocks make 131072 and
        // end the read with only 65536 bytes kept in memory.
        if (static_cast<juce::int64>(bytes.getDataSize()) + got > maxBytes)
            return Outcome::tooLarge;
        bytes.write(buffer, static_cast<size_t>(got));
    }
    data = bytes.getMemoryBlock();
    return Outcome::ok;
}
#endif
} // namespace InputFile
