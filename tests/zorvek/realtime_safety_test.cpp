// Proves that zorvek's processing allocates no memory and takes no lock after
// its first block: this test executable replaces the allocation functions and
// the mutex lock for the whole process (the plug-in's calls resolve to them)
// and counts what the audio thread calls while blocks are processed.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "tests/testhost/test_host.h"
#include "vst/midi_event_list.h"

#if defined(__SANITIZE_ADDRESS__)
#define VOSK_COUNTS_ALLOCATIONS 0  // the sanitizer owns the allocator
#else
#define VOSK_COUNTS_ALLOCATIONS 1
#endif

namespace {
thread_local bool watching = false;
std::atomic<long> allocations{0};
std::atomic<long> locks{0};
}  // namespace

#if VOSK_COUNTS_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    if (watching) ++allocations;
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    if (watching) ++allocations;
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    if (watching) ++allocations;
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    if (watching) ++allocations;
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** p, size_t alignment, size_t size) {
    if (watching) ++allocations;
    *p = __libc_memalign(alignment, size);
    return *p ? 0 : 12;
}
void* aligned_alloc(size_t alignment, size_t size) {
    if (watching) ++allocations;
    return __libc_memalign(alignment, size);
}
void free(void* p) { __libc_free(p); }

int pthread_mutex_lock(pthread_mutex_t* m) {
    using Lock = int (*)(pthread_mutex_t*);
    static Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (watching) ++locks;
    return real(m);
}
}
#endif

namespace {

// A list of random MIDI events, built before counting starts.
std::vector<vst::VstMidiEvent> randomEvents(std::mt19937& random, int frames) {
    std::uniform_int_distribution<int> count(0, 6), byte(0, 127), kind(0, 9);
    const int n = count(random);
    std::vector<int> offsets;
    for (int i = 0; i < n; ++i) offsets.push_back(frames > 0 ? static_cast<int>(random() % frames) : 0);
    std::sort(offsets.begin(), offsets.end());
    std::vector<vst::VstMidiEvent> events;
    static constexpr uint8_t kStatuses[] = {0x90, 0x90, 0x90, 0x80, 0x80, 0xB0, 0xE0, 0xC0, 0xB0, 0x90};
    for (int offset : offsets) {
        const uint8_t status = static_cast<uint8_t>(kStatuses[kind(random)] | (random() & 15));
        const uint8_t d1 = static_cast<uint8_t>(byte(random)), d2 = static_cast<uint8_t>(byte(random));
        events.push_back(vst::MidiEventList::message(offset, status, d1, d2, static_cast<int8_t>(random() & 0xFF)));
    }
    return events;
}

TEST(RealtimeSafety, ProcessingAllocatesNothingAndTakesNoLock) {
    if (!VOSK_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under the sanitizers";
    testhost::TestHost host(testhost::zorvekPath());
    vst::AEffect* e = host.instantiate();
    ASSERT_NE(e, nullptr);
    constexpr int kAnnounced = 512;
    // the counters see the plug-in's own calls: a new block size allocates its scratch buffer
    watching = true;
    host.start(44100.0f, kAnnounced);
    std::mutex probe;
    probe.lock();
    probe.unlock();
    watching = false;
    ASSERT_GE(allocations.load(), 1);
    ASSERT_GE(locks.load(), 1);
    allocations = 0;
    locks = 0;
    std::vector<float> left(8192), right(8192);
    float* outs[2] = {left.data(), right.data()};
    e->processReplacing(e, nullptr, outs, kAnnounced);  // the first block
    host.recordCalls = false;

    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    long frames = 0;
    for (int block = 0; frames < 44100L * 120; ++block) {
        const int size = block % 50 == 0 ? 4096 : static_cast<int>(random() % kAnnounced) + 1;
        vst::MidiEventList events(randomEvents(random, size));
        const int parameter = static_cast<int>(random() % 28);
        const float value = unit(random);
        const bool replacing = block % 3 != 0;

        watching = true;
        e->dispatcher(e, vst::effProcessEvents, 0, 0, events.get(), 0.0f);
        e->setParameter(e, parameter, value);
        if (replacing)
            e->processReplacing(e, nullptr, outs, size);
        else
            e->process(e, nullptr, outs, size);
        watching = false;
        frames += size;
    }
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(locks.load(), 0);
}

}  // namespace
