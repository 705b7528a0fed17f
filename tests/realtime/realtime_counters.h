// Counts what the calling thread allocates and locks while it is watched.
// realtime_counters.cpp replaces the allocation functions and the mutex lock
// for the whole process: compile it into the test executable itself (with
// ENABLE_EXPORTS, so that a loaded plug-in's calls resolve to it).
#pragma once

#include <vector>

namespace realtime {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountsAllocations = false;  // the sanitizer owns the allocator
#else
constexpr bool kCountsAllocations = true;
#endif

// Counting on or off for the calling thread.
void watch(bool on);
void resetCounts();
long allocations();
long locks();
// The distinct mutexes locked while watched since the last reset (the first few).
std::vector<const void*> lockedMutexes();

}  // namespace realtime
