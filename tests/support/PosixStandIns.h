// Read before every test source of the Windows build: the POSIX calls some tests
// make. setenv and unsetenv work there (through _putenv_s). Named pipes, links and
// lstat do not exist in that form on Windows: their stand-ins fail with ENOSYS, and
// the tests that need them are labelled posix-only in the Windows build, which its
// test run leaves out (tests/CMakeLists.txt lists them).
#pragma once

#ifdef _WIN32
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

inline int setenv(const char* name, const char* value, int overwrite)
{
    if (overwrite == 0 && std::getenv(name) != nullptr)
        return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

/** Windows keeps no empty variables: setting one to "" removes it. */
inline int unsetenv(const char* name)
{
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

inline int posixStandInFails()
{
    errno = ENOSYS;
    return -1;
}
inline int mkfifo(const char*, int)
{
    return posixStandInFails();
}
inline int link(const char*, const char*)
{
    return posixStandInFails();
}
inline int symlink(const char*, const char*)
{
    return posixStandInFails();
}
inline int lstat(const char*, struct stat*)
{
    return posixStandInFails();
}
#ifndef S_ISLNK
#define S_ISLNK(mode) false
#endif
#ifndef S_ISFIFO
#define S_ISFIFO(mode) false
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef EDQUOT
#define EDQUOT 122
#endif
#endif
