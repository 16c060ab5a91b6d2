// Platform code: the careful file writer on Linux and macOS.
#include "base/OutputFile.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <cstdio>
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

/** Whether the user may follow this link, which lies in `folder`, as the kernel's
    protected_symlinks rule has it: anywhere but in a sticky, world-writable folder (like
    /tmp), and there only a link of the user's own or of the folder's owner; another user
    could have planted any other link there to make the program write over a file of the
    user's. The program follows links itself, where the kernel's rule does not reach, so it
    keeps the rule whatever the machine's setting. */
Outcome mayFollow(const struct stat& link, const std::string& folder)
{
    struct stat info = {};
    if (::stat(folder.c_str(), &info) != 0)
        return systemFailure(errno);
    const bool shared = (info.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    if (shared && link.st_uid != ::geteuid() && link.st_uid != info.st_uid)
        return {Problem::sharedFolderLink, {}};
    return {};
}

/** The file a path ends at, following symbolic links (also a dangling one: writing
    through it creates its target) where mayFollow() allows. Folders on the way stay as
    they are named: the kernel follows those, and its rule, like this one, is for the
    last name of a path only. */
Outcome resolveLinks(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info = {};
        if (::lstat(path.c_str(), &info) != 0)
            return errno == ENOENT ? Outcome{} : systemFailure(errno);
        if (!S_ISLNK(info.st_mode))
            return {};
        if (auto allowed = mayFollow(info, folderOf(path)); !allowed.wasOk())
            return allowed;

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

/** Whether the existing regular file may be replaced: only a file the user may write,
    and one without other hard links. A new file put in the place of one name of a file
    with several would leave the others holding the old content, and writing the file in
    place instead would give up the one-step replacement (a full disk or a crash halfway
    would leave a cut file under every name) and, in a shared folder, let another user's
    hard link to a file of the user's lead the write there (where the kernel's
    protected_hardlinks is off). So such a file is refused, all its names left as they
    are, and the user can save under a name of its own. */
Outcome mayReplace(const std::string& path, const struct stat& existing)
{
    if (existing.st_nlink > 1)
        return {Problem::otherHardLinks, {}};
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return {};
    if (errno != EACCES && errno != EPERM)
        return systemFailure(errno);
    return {existing.st_uid == ::geteuid() ? Problem::readOnlyFile : Problem::otherOwner, {}};
}

/** The permissions a new file gets: 0666 less the umask. Linux shows the umask in
    /proc; setting it to read it, the only other way, changes it for a moment for every
    thread of the program. */
mode_t newFileMode()
{
#if defined(__linux__)
    if (std::FILE* status = std::fopen("/proc/self/status", "re"))
    {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof(line), status) != nullptr)
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(0666 & ~mask);
    }
#endif
    const auto mask = ::umask(077);
    ::umask(mask);
    return 0666 & ~mask;
}

/** Gives the temporary file, still empty, the owner, group and permissions it will have
    as the file it replaces (`existing`), or those of a new file. The owner first: changing
    it clears the set-id bits that the permissions then restore. A file whose owner cannot
    be kept (only a privileged user may give a file away) is not replaced: it would become
    the user's. A group that cannot be kept (the user is not in it) becomes the user's
    own, and that group then gets no more than everyone else. */
Outcome takeOver(int fd, const struct stat* existing)
{
    if (existing == nullptr)
        return ::fchmod(fd, newFileMode()) == 0 ? Outcome{} : systemFailure(errno);

    auto mode = existing->st_mode & 07777;
    if (existing->st_uid != ::geteuid() &&
        ::fchown(fd, existing->st_uid, static_cast<gid_t>(-1)) != 0)
        return errno == EPERM ? Outcome{Problem::otherOwner, {}} : systemFailure(errno);
    if (::fchown(fd, static_cast<uid_t>(-1), existing->st_gid) != 0)
        mode = (mode & ~static_cast<mode_t>(S_ISGID | S_IRWXG)) | ((mode & S_IRWXO) << 3);
    return ::fchmod(fd, mode) == 0 ? Outcome{} : systemFailure(errno);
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
    short enough beside any name the folder can hold), readable by the user alone until
    takeOver() gives it its own permissions. */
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
        out.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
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
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return systemFailure(errno);
    if (exists && S_ISDIR(existing.st_mode))
        return {Problem::isFolder, {}};
    if (exists && !S_ISREG(existing.st_mode))
        return {Problem::notRegularFile, {}};
    if (exists)
        if (auto allowed = mayReplace(target, existing); !allowed.wasOk())
            return allowed;

    std::string temporary;
    Descriptor out;
    if (auto created = createTemporary(folderOf(target), temporary, out); !created.wasOk())
        return created;

    // No byte before the final owner and permissions: a reader the replaced file keeps out
    // never holds the temporary open.
    auto outcome = takeOver(out.fd, exists ? &existing : nullptr);
    if (outcome.wasOk())
        outcome = writeAll(out.fd, data, size);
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
