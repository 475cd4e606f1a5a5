#pragma once

// Hand-overs that ThreadSanitizer cannot see by itself. The system's Qt is not built with the
// sanitizer: its mutexes, wait conditions, posted-event queue and thread pool order the threads
// through futexes inside the library, so data handed over through them looks unordered. A
// release on the handing thread and an acquire on the taking thread, on the same address, show
// the sanitizer the order Qt gives. Without the sanitizer both are nothing.

#if defined(__SANITIZE_THREAD__)
#define NUVRA_TSAN_ENABLED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define NUVRA_TSAN_ENABLED 1
#endif
#endif

#if defined(NUVRA_TSAN_ENABLED)
#include <sanitizer/tsan_interface.h>
// Everything this thread did before is ordered before a later NUVRA_TSAN_ACQUIRE on `p`.
#define NUVRA_TSAN_RELEASE(p) ::__tsan_release(const_cast<void*>(static_cast<const volatile void*>(p)))
#define NUVRA_TSAN_ACQUIRE(p) ::__tsan_acquire(const_cast<void*>(static_cast<const volatile void*>(p)))
#else
#define NUVRA_TSAN_RELEASE(p) static_cast<void>(p)
#define NUVRA_TSAN_ACQUIRE(p) static_cast<void>(p)
#endif
