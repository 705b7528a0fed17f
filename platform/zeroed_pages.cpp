/*
 * Maps private anonymous pages once in the constructor and unmaps them in the destructor; a
 * request for zero bytes or a failed mapping leaves base null and length 0, and clear and the
 * destructor then do nothing.
 */
#include "zeroed_pages.h"

#include <sys/mman.h>

#include <cstring>

namespace platform {

ZeroedPages::ZeroedPages(size_t bytes, Residency wanted) : residency(wanted) {
    if (bytes == 0) return;
    const int populate = residency == Residency::AtOnce ? MAP_POPULATE : 0;
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
    if (pages == MAP_FAILED) return;
    base = pages;
    length = bytes;
}

ZeroedPages::~ZeroedPages() {
    if (base) munmap(base, length);
}

void ZeroedPages::clear() {
    if (!base) return;
    // private anonymous pages read as zero again after MADV_DONTNEED
    if (residency == Residency::AtOnce || madvise(base, length, MADV_DONTNEED) != 0) std::memset(base, 0, length);
}

}  // namespace platform
