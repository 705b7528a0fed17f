/*
 * Stands in for the C allocation functions and pthread_mutex_lock, counts the calls and passes
 * them on to the real ones. The watching flag belongs to each thread, while the counters and the
 * mutex table are shared by the process. A measurement resets the counts, watches, runs the code,
 * stops watching and then reads the results. Under the address sanitizer the hooks are left out,
 * so the counts stay at zero.
 */
#include "realtime_counters.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace realtime {

namespace {
thread_local bool watching = false;
std::atomic<long> allocationCount{0};
std::atomic<long> lockCount{0};
constexpr int kMutexSlots = 16;
std::atomic<const void*> mutexes[kMutexSlots];

#if !defined(__SANITIZE_ADDRESS__)
void noteAllocation() {
    if (watching) ++allocationCount;
}

// Without allocating: the hook runs inside the allocator's callers.
void noteLock(const void* mutex) {
    if (!watching) return;
    ++lockCount;
    // An empty slot takes the mutex; otherwise `seen` receives the slot's occupant, and a match
    // ends the search. Locking A, B, A fills two slots and counts three locks. Once all 16 are
    // taken, further mutexes are counted but not listed.
    for (std::atomic<const void*>& slot : mutexes) {
        const void* seen = nullptr;
        if (slot.compare_exchange_strong(seen, mutex) || seen == mutex) return;
    }
}
#endif
}  // namespace

void watch(bool on) { watching = on; }

void resetCounts() {
    allocationCount = 0;
    lockCount = 0;
    for (std::atomic<const void*>& slot : mutexes) slot = nullptr;
}

long allocations() { return allocationCount; }
long locks() { return lockCount; }

std::vector<const void*> lockedMutexes() {
    // Filling the vector allocates, so watching pauses here to keep that out of the counts.
    const bool was = watching;
    watching = false;
    std::vector<const void*> seen;
    for (std::atomic<const void*>& slot : mutexes)
        if (const void* m = slot.load()) seen.push_back(m);
    watching = was;
    return seen;
}

}  // namespace realtime

#if !defined(__SANITIZE_ADDRESS__)
// Exported: the build hides symbols by default, and a hidden hook would count
// only the executable's own calls, not the plug-in's.
#pragma GCC visibility push(default)
extern "C" {
// glibc's own entry points: calling malloc() from the hook would only reach the hook again.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    realtime::noteAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    realtime::noteAllocation();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    realtime::noteAllocation();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    realtime::noteAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** p, size_t alignment, size_t size) {
    realtime::noteAllocation();
    *p = __libc_memalign(alignment, size);
    return *p ? 0 : 12;
}
void* aligned_alloc(size_t alignment, size_t size) {
    realtime::noteAllocation();
    return __libc_memalign(alignment, size);
}
void free(void* p) { __libc_free(p); }

int pthread_mutex_lock(pthread_mutex_t* m) {
    using Lock = int (*)(pthread_mutex_t*);
    // RTLD_NEXT finds the definition after this one in the search order, and the static keeps it
    // for later calls.
    static Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    realtime::noteLock(m);
    return real(m);
}
}
#pragma GCC visibility pop
#endif
