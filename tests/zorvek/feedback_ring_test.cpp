// The feedback ring while the amplifier stands still: it goes on with zeros
// from its write index on, across its end, and once all of it is zeros it is
// not written again (only its index moves).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "zorvek/engine/engine_links.h"

namespace {

using namespace zorvek;

// A ring as the resonator leaves it: every sample 1, the write index at `at`.
std::unique_ptr<FeedbackRing> writtenRing(int at) {
    auto ring = std::make_unique<FeedbackRing>();
    std::fill(std::begin(ring->samples), std::end(ring->samples), 1.0f);
    ring->writeIndex = at;
    ring->wrote();
    return ring;
}

int zerosIn(const FeedbackRing& ring) {
    return static_cast<int>(std::count(std::begin(ring.samples), std::end(ring.samples), 0.0f));
}

TEST(FeedbackRing, SilenceIsWrittenFromTheWriteIndexOnAcrossTheEnd) {
    struct Case {
        int at, frames;
    };
    const Case cases[] = {{0, 220}, {100, 1}, {kFeedbackRingSize - 3, 220}, {kFeedbackRingSize - 220, 220},
                          {5000, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.at << ", " << c.frames << " frames");
        auto ring = writtenRing(c.at);
        ring->writeSilence(c.frames);
        EXPECT_EQ(ring->writeIndex, (c.at + c.frames) & kFeedbackRingMask);
        EXPECT_EQ(zerosIn(*ring), c.frames);
        for (int n = 0; n < c.frames; ++n) ASSERT_EQ(ring->samples[(c.at + n) & kFeedbackRingMask], 0.0f) << n;
        EXPECT_EQ(ring->samples[(c.at + c.frames) & kFeedbackRingMask], 1.0f);
        EXPECT_EQ(ring->samples[(c.at - 1) & kFeedbackRingMask], 1.0f);
    }
}

TEST(FeedbackRing, OnceAllOfItIsSilentItIsNotWrittenAgain) {
    auto ring = writtenRing(7);
    for (int written = 0; written < kFeedbackRingSize; written += 220) ring->writeSilence(220);
    EXPECT_EQ(zerosIn(*ring), kFeedbackRingSize);
    EXPECT_EQ(ring->zerosWritten, kFeedbackRingSize);

    // a sample that no silence may touch now (the resonator has not written since)
    const int next = ring->writeIndex;
    ring->samples[next] = 1.0f;
    ring->writeSilence(220);
    EXPECT_EQ(ring->samples[next], 1.0f);
    EXPECT_EQ(ring->writeIndex, (next + 220) & kFeedbackRingMask);

    // after the resonator wrote, silence is written again; a cleared ring is all silent
    ring->wrote();
    ring->writeIndex = next;
    ring->writeSilence(1);
    EXPECT_EQ(ring->samples[next], 0.0f);
    ring->samples[3] = 1.0f;
    ring->clear();
    EXPECT_EQ(zerosIn(*ring), kFeedbackRingSize);
    EXPECT_EQ(ring->zerosWritten, kFeedbackRingSize);
}

TEST(FeedbackRing, ANewRingIsSilentThroughout) {
    auto ring = std::make_unique<FeedbackRing>();
    EXPECT_EQ(zerosIn(*ring), kFeedbackRingSize);
    EXPECT_EQ(ring->zerosWritten, kFeedbackRingSize);
}

}  // namespace
