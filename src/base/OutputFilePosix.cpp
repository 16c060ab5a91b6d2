// Platform code: the careful file writer on Linux and macOS.
#include "base/OutputFile.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace OutputFile
{
namespace
{
Outcome systemFailure(int error)
{
    return failure(std::generic_category().default_error_condition(error));
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

/** The file a path ends at, following symbolic links (also a dangling one: writing
    through it creates its target). Folders on the way stay as they are named. */
Outcome resolveLinks(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info = {};
        if (::lstat(path.c_str(), &info) != 0)
            return errno == ENOENT ? Outcome{} : systemFailure(errno);
        if (!S_ISLNK(info.st_mode))
            return {};

        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const auto length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return systemFailure(errno);
        if (static_cast<size_t>(length) >= target.size())
            continue; // the link changed meanwhile: read it again
        target.resize(static_cast<size_t>(length));
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    return systemFailure(ELOOP);
}

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

/** Creates a new file with a short random name in `folder` (".plim-" and six letters:
    short enough beside any name the folder can hold). Mode 0666 lets the umask decide
    a new file's permissions. */
Outcome createTemporary(const std::string& folder, std::string& name, Descriptor& out)
{
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(letters)) - 2);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        name = folder + "/.plim-";
        for (int i = 0; i < 6; ++i)
            name += letters[pick(random)];
        out.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (out.fd >= 0)
            return {};
        if (errno != EEXIST && errno != EINTR)
            return systemFailure(errno);
    }
    return systemFailure(EEXIST);
}

Outcome writeAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const auto written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return systemFailure(errno);
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return {};
}
} // namespace

Outcome replace(const juce::File& file, const void* data, size_t size)
{
    std::string target = file.getFullPathName().toStdString();
    if (target.empty())
        return systemFailure(ENOENT);
    if (auto resolved = resolveLinks(target); !resolved.wasOk())
        return resolved;

    // What is there now decides what may be done and what the new file keeps.
    struct stat existing = {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return systemFailure(errno);
    if (exists && S_ISDIR(existing.st_mode))
        return {Problem::isFolder, {}};
    if (exists && !S_ISREG(existing.st_mode))
        return {Problem::notRegularFile, {}};

    std::string temporary;
    Descriptor out;
    if (auto created = createTemporary(folderOf(target), temporary, out); !created.wasOk())
        return created;

    auto outcome = writeAll(out.fd, data, size);
    if (outcome.wasOk() && exists)
    {
        // Owner first: changing it may clear the set-id bits that the mode then restores.
        // Only a privileged user may give a file away; anyone else keeps it as their own.
        if (::fchown(out.fd, existing.st_uid, existing.st_gid) != 0)
            (void)::fchown(out.fd, static_cast<uid_t>(-1), existing.st_gid);
        if (::fchmod(out.fd, existing.st_mode & 07777) != 0)
            outcome = systemFailure(errno);
    }
    if (outcome.wasOk() && ::fsync(out.fd) != 0)
        outcome = systemFailure(errno);
    if (const int fd = out.release(); ::close(fd) != 0 && outcome.wasOk())
        outcome = systemFailure(errno);
    if (outcome.wasOk() && ::rename(temporary.c_str(), target.c_str()) != 0)
        outcome = systemFailure(errno);
    if (!outcome.wasOk())
    {
        ::unlink(temporary.c_str());
        return outcome;
    }

    // The rename itself reaches the disk with the folder.
    const Descriptor folder{::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0)
        (void)::fsync(folder.fd);
    return {};
}
} // namespace OutputFile
#endif
