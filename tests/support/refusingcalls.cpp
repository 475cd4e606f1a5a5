// The calls of refusingfs.h: openat, renameat2, linkat and link stand in front of the C library's
// and refuse, on names inside the refusing folder, what the folder's file system would. Set by
// the test (nuvra_test_refuse) or, in a child process, by the environment it was started with:
// NUVRA_TEST_REFUSING_FOLDER (a canonical path), NUVRA_TEST_REFUSALS (the four error numbers of
// Refusals, comma-separated) and NUVRA_TEST_REFUSALS_TALLY (a file that gets a byte for each call
// refused, so that the parent can count them). No Qt here: the file is also the preloaded library.

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#define NUVRA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Setting
{
    std::string folder;
    int unnamedFiles = 0;
    int noReplace = 0;
    int exchange = 0;
    int hardLinks = 0;
};

std::atomic<bool> g_on { false };
std::atomic<int> g_refused { 0 };
std::atomic<int> g_tally { -1 };
std::mutex g_mutex;

// Made at its first use: a call may come before the globals of this file are made.
Setting& stored()
{
    static Setting setting;
    return setting;
}

Setting setting()
{
    const std::lock_guard lock(g_mutex);
    return stored();
}

// The folder a descriptor names, or the working folder for AT_FDCWD.
std::string folderOf(int fd)
{
    char buffer[4096];
    if (fd == AT_FDCWD)
        return ::getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t got = ::readlink(link.c_str(), buffer, sizeof(buffer) - 1);
    return got > 0 ? std::string(buffer, std::size_t(got)) : std::string();
}

// Whether `path` relative to `fd` names the refusing folder or a name inside it (names alone: the
// saves' own paths have no "..").
bool inside(const Setting& s, int fd, const char* path)
{
    if (s.folder.empty() || !path)
        return false;
    std::string full = path[0] == '/' ? std::string(path) : folderOf(fd) + '/' + path;
    while (full.size() > 2 && full.compare(full.size() - 2, 2, "/.") == 0)
        full.resize(full.size() - 2);
    return full == s.folder || full.compare(0, s.folder.size() + 1, s.folder + '/') == 0;
}

// Whether `path` relative to `fd` names anything, a link itself too.
bool exists(int fd, const char* path)
{
    struct stat info
    {
    };
    return ::fstatat(fd, path, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

int refuse(int error)
{
    g_refused.fetch_add(1);
    if (const int tally = g_tally.load(); tally >= 0)
        (void)!::write(tally, "r", 1);
    errno = error;
    return -1;
}

template <class Call> Call real(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

// A child started with the environment of RefusingFolder::environment refuses from its first call
// on (read then rather than in a constructor, which may run before the settings are made).
void fromEnvironment()
{
    const char* folder = std::getenv("NUVRA_TEST_REFUSING_FOLDER");
    const char* refusals = std::getenv("NUVRA_TEST_REFUSALS");
    if (!folder || !refusals)
        return;
    Setting s;
    s.folder = folder;
    if (std::sscanf(refusals, "%d,%d,%d,%d", &s.unnamedFiles, &s.noReplace, &s.exchange, &s.hardLinks) != 4)
        return;
    if (const char* tally = std::getenv("NUVRA_TEST_REFUSALS_TALLY"))
        g_tally.store(int(::syscall(SYS_openat, AT_FDCWD, tally, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600)));
    {
        const std::lock_guard lock(g_mutex);
        stored() = s;
    }
    g_on.store(true);
}

bool on()
{
    static const bool read = (fromEnvironment(), true);
    (void)read;
    return g_on.load();
}

} // namespace

NUVRA_EXPORT void nuvra_test_refuse(const char* folder, int unnamedFiles, int noReplace, int exchange, int hardLinks)
{
    on(); // the environment is read before, never after
    {
        const std::lock_guard lock(g_mutex);
        stored() = Setting { folder ? folder : "", unnamedFiles, noReplace, exchange, hardLinks };
    }
    g_refused.store(0);
    g_on.store(folder != nullptr);
}

NUVRA_EXPORT int nuvra_test_refused()
{
    return g_refused.load();
}

NUVRA_EXPORT int openat(int fd, const char* path, int flags, ...)
{
    using Open = int (*)(int, const char*, int, ...);
    static const Open through = real<Open>("openat");
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = mode_t(va_arg(arguments, int));
        va_end(arguments);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && on()) {
        const Setting s = setting();
        if (s.unnamedFiles && inside(s, fd, path))
            return refuse(s.unnamedFiles);
    }
    return through(fd, path, flags, mode);
}

NUVRA_EXPORT int openat64(int fd, const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = mode_t(va_arg(arguments, int));
        va_end(arguments);
    }
    return openat(fd, path, flags, mode);
}

NUVRA_EXPORT int renameat2(int from, const char* oldPath, int to, const char* newPath, unsigned int flags)
{
    using Rename = int (*)(int, const char*, int, const char*, unsigned int);
    static const Rename through = real<Rename>("renameat2");
    if (flags && on()) {
        const Setting s = setting();
        const int error = (flags & RENAME_EXCHANGE) ? s.exchange : (flags & RENAME_NOREPLACE) ? s.noReplace : 0;
        // The kernel looks the names up before it asks the file system: a missing name, and a
        // name that the flag says must be missing or there, are said as on any file system.
        const bool asked = exists(from, oldPath) && exists(to, newPath) == bool(flags & RENAME_EXCHANGE);
        if (error && asked && inside(s, to, newPath))
            return refuse(error);
    }
    return through(from, oldPath, to, newPath, flags);
}

NUVRA_EXPORT int linkat(int from, const char* oldPath, int to, const char* newPath, int flags)
{
    using Link = int (*)(int, const char*, int, const char*, int);
    static const Link through = real<Link>("linkat");
    if (on()) {
        const Setting s = setting();
        const bool asked = exists(from, oldPath) && !exists(to, newPath);
        if (s.hardLinks && asked && inside(s, to, newPath))
            return refuse(s.hardLinks);
    }
    return through(from, oldPath, to, newPath, flags);
}

NUVRA_EXPORT int link(const char* oldPath, const char* newPath)
{
    return linkat(AT_FDCWD, oldPath, AT_FDCWD, newPath, 0);
}
