// The calls of refusingfs.h: openat, renameat, renameat2, linkat, link and flock stand in front of
// the C library's and refuse, on names inside the refusing folder, what the folder's file system
// would. Set by the test (nuvra_test_refuse) or, in a child process, by the environment it was
// started with: NUVRA_TEST_REFUSING_FOLDER (a canonical path), NUVRA_TEST_REFUSALS (the error
// numbers of Refusals, comma-separated) and NUVRA_TEST_REFUSALS_TALLY (a file that gets a byte for
// each call refused, so that the parent can count them). No Qt here: the file is also the
// preloaded library.
//
// They also stand for what may happen at the moment a save puts its temporary in place (the call
// that moves or links a ".nuvra-save-" name to another name), on any folder: a node planted at the
// temporary's name just before (nuvra_test_plant_at_placing), or, in a child started with
// NUVRA_TEST_STOP_AT_PLACING=1, the process stopped just before a plain rename does it, having
// said "placing" on its standard output, to be killed there.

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
    int locks = 0;
};

std::atomic<bool> g_on { false };
std::atomic<int> g_refused { 0 };
std::atomic<int> g_tally { -1 };
std::mutex g_mutex;
std::atomic<int> g_planted { 0 };

// Made at its first use: a call may come before the globals of this file are made.
Setting& stored()
{
    static Setting setting;
    return setting;
}

// The node to plant at the next placing (guarded by g_mutex), made at its first use as well.
std::string& plant()
{
    static std::string node;
    return node;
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
    const int read
        = std::sscanf(refusals, "%d,%d,%d,%d,%d", &s.unnamedFiles, &s.noReplace, &s.exchange, &s.hardLinks, &s.locks);
    if (read < 4)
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

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Whether a call from `oldPath` to `newPath` puts a save's temporary at a name of the user's.
bool placing(const char* oldPath, const char* newPath)
{
    return oldPath && newPath && std::strncmp(baseName(oldPath), ".nuvra-save-", 12) == 0
        && std::strncmp(baseName(newPath), ".nuvra-", 7) != 0;
}

// Before a placing: the node asked for takes the temporary's name, once.
void plantAt(int from, const char* oldPath, const char* newPath)
{
    using Rename = int (*)(int, const char*, int, const char*);
    static const Rename through = real<Rename>("renameat");
    if (!placing(oldPath, newPath))
        return;
    std::string node;
    {
        const std::lock_guard lock(g_mutex);
        node.swap(plant());
    }
    if (!node.empty() && through(AT_FDCWD, node.c_str(), from, oldPath) == 0)
        g_planted.fetch_add(1);
}

// Before a plain rename that places, in a child asked to: says so and waits to be killed.
void stopAt(const char* oldPath, const char* newPath)
{
    static const bool asked = [] {
        const char* value = std::getenv("NUVRA_TEST_STOP_AT_PLACING");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!asked || !placing(oldPath, newPath))
        return;
    static const char said[] = "placing\n";
    (void)!::write(STDOUT_FILENO, said, sizeof(said) - 1);
    for (;;)
        ::pause();
}

} // namespace

NUVRA_EXPORT void nuvra_test_refuse(
    const char* folder, int unnamedFiles, int noReplace, int exchange, int hardLinks, int locks)
{
    on(); // the environment is read before, never after
    {
        const std::lock_guard lock(g_mutex);
        stored() = Setting { folder ? folder : "", unnamedFiles, noReplace, exchange, hardLinks, locks };
    }
    g_refused.store(0);
    g_on.store(folder != nullptr);
}

NUVRA_EXPORT int nuvra_test_refused()
{
    return g_refused.load();
}

NUVRA_EXPORT void nuvra_test_plant_at_placing(const char* node)
{
    const std::lock_guard lock(g_mutex);
    plant() = node ? node : "";
}

NUVRA_EXPORT int nuvra_test_planted()
{
    return g_planted.load();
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
    plantAt(from, oldPath, newPath);
    if (!flags)
        stopAt(oldPath, newPath);
    return through(from, oldPath, to, newPath, flags);
}

NUVRA_EXPORT int renameat(int from, const char* oldPath, int to, const char* newPath)
{
    using Rename = int (*)(int, const char*, int, const char*);
    static const Rename through = real<Rename>("renameat");
    plantAt(from, oldPath, newPath);
    stopAt(oldPath, newPath);
    return through(from, oldPath, to, newPath);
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
    plantAt(from, oldPath, newPath);
    return through(from, oldPath, to, newPath, flags);
}

NUVRA_EXPORT int link(const char* oldPath, const char* newPath)
{
    return linkat(AT_FDCWD, oldPath, AT_FDCWD, newPath, 0);
}

NUVRA_EXPORT int flock(int fd, int operation)
{
    using Lock = int (*)(int, int);
    static const Lock through = real<Lock>("flock");
    if (on()) {
        const Setting s = setting();
        if (s.locks && inside(s, AT_FDCWD, folderOf(fd).c_str()))
            return refuse(s.locks);
    }
    return through(fd, operation);
}
