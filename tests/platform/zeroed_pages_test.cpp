// Zeroed pages: zero when allocated, zero again after clear(), and resident
// only as far as they have been written.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "platform/zeroed_pages.h"

namespace {

// Asks the kernel through mincore(), which fills in one byte per page without touching the pages,
// so measuring doesn't change the result.
size_t residentPages(const platform::ZeroedPages& pages) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounded up, so a partly used last page has its entry: 5000 bytes in 4096-byte pages need 2.
    std::vector<unsigned char> resident((pages.size() + page - 1) / page);
    mincore(pages.data(), pages.size(), resident.data());
    size_t count = 0;
    // Only the lowest bit says whether the page is resident; the others are reserved.
    for (unsigned char r : resident) count += r & 1u;
    return count;
}

TEST(ZeroedPages, ReadZeroTakeMemoryOnlyWhereWrittenAndClearToZero) {
    constexpr size_t kBytes = 4 << 20;
    platform::ZeroedPages pages(kBytes);
    ASSERT_NE(pages.data(), nullptr);
    EXPECT_EQ(pages.size(), kBytes);
    auto* bytes = static_cast<uint8_t*>(pages.data());
    EXPECT_EQ(residentPages(pages), 0u);
    bytes[0] = 1;
    bytes[kBytes - 1] = 2;
    // The first and the last byte lie on different pages, so the two writes account for two pages
    // at most.
    EXPECT_LE(residentPages(pages), 2u);
    pages.clear();
    EXPECT_EQ(residentPages(pages), 0u);  // before any read: reading maps the system's zero page
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[kBytes - 1], 0);
}

TEST(ZeroedPages, ResidentAtOnceFromTheStartAndAfterClearing) {
    constexpr size_t kBytes = 1 << 20;
    platform::ZeroedPages pages(kBytes, platform::ZeroedPages::Residency::AtOnce);
    ASSERT_NE(pages.data(), nullptr);
    // With 4096-byte pages this is 256.
    const size_t all = kBytes / static_cast<size_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(residentPages(pages), all);
    auto* bytes = static_cast<uint8_t*>(pages.data());
    EXPECT_EQ(bytes[12345], 0);
    bytes[12345] = 7;
    pages.clear();
    // Clearing must not give the pages back in this mode, unlike in the test above.
    EXPECT_EQ(residentPages(pages), all);
    EXPECT_EQ(bytes[12345], 0);
}

TEST(ZeroedPages, NothingAskedNothingGiven) {
    platform::ZeroedPages none(0);
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_EQ(none.size(), 0u);
    // Clearing must also cope with having no memory.
    none.clear();
}

}  // namespace
