// Linked into the test programs of ThreadSanitizer builds only.
//
// Qt starts child processes with clone(CLONE_VM | CLONE_VFORK): the child runs on the parent's
// memory until it executes the program. The sanitizer's clone interceptor then runs its after-fork
// reset in the child, on the state it shares with the parent, and the parent's threads lose their
// ordering from then on: every lock of the main thread after the first child process went unseen,
// and each later access shared with a worker was reported. Such a clone is made a fork() here, which
// the sanitizer handles; the parent no longer waits for the child's exec, which Qt does not rely on
// (the child reports its start through a pipe). Every other clone goes on to the sanitizer's.

#if defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

#ifndef CLONE_PIDFD
#define CLONE_PIDFD 0x00001000
#endif

namespace {

using CloneFunction = int (*)(int (*)(void*), void*, int, void*, ...);

// A fork-like clone: a process of its own, reporting its end with SIGCHLD, and nothing else asked.
bool isProcessSpawn(int flags)
{
    constexpr int known = CLONE_VM | CLONE_VFORK | CLONE_PIDFD | CSIGNAL;
    return (flags & CLONE_VM) && !(flags & CLONE_THREAD) && (flags & ~known) == 0 && (flags & CSIGNAL) == SIGCHLD;
}

} // namespace

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if (!isProcessSpawn(flags)) {
        static const auto next = reinterpret_cast<CloneFunction>(dlsym(RTLD_NEXT, "clone"));
        if (!next) {
            errno = ENOSYS;
            return -1;
        }
        return next(fn, stack, flags, arg, parentTid, tls, childTid);
    }
    const pid_t pid = fork();
    if (pid == 0)
        _exit(fn(arg));
    if (pid < 0 || !(flags & CLONE_PIDFD))
        return pid;
    // The child stays a zombie until it is waited for, so its descriptor can still be had.
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        const int error = errno;
        kill(pid, SIGKILL);
        errno = error;
        return -1;
    }
    *reinterpret_cast<int*>(parentTid) = pidfd;
    return pid;
}

#endif
