// What a host may do to the bridge that it must survive, through the built
// plug-in: an engine stuck in a block while the host saves, loads, suspends
// and closes; a state transfer that takes long while audio runs; missing
// output buffers; sample rates that are not rates.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/lumbra/engine_settings.h"
#include "tests/testhost/test_host.h"

namespace {

using testhost::TestHost;
using Clock = std::chrono::steady_clock;

constexpr int32_t kFrames = 256;
constexpr size_t kTimeOffsetAt = 32;  // in the chunk: after version, count and the program name
// The bridge waits a second for its lock on the user-interface thread.
constexpr double kBoundedWaitSeconds = 1.0;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class HostContract : public ::testing::Test {
protected:
    TestHost& open() {
        settings.pointAt(testhost::sampleEnginePath());
        host = std::make_unique<TestHost>(testhost::lumbraPath());
        EXPECT_TRUE(host->loaded()) << host->error();
        host->recordCalls = false;  // two threads call back at once here
        EXPECT_NE(host->instantiate(), nullptr);
        host->start(44100.0f, kFrames);
        return *host;
    }
    std::vector<uint8_t> chunkOf() {
        void* data = nullptr;
        const intptr_t size = host->dispatch(vst::effGetChunk, 0, 0, &data);
        if (size <= 0 || !data) return {};
        return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }
    static int32_t timeOffsetIn(const std::vector<uint8_t>& chunk) {
        int32_t offset = 0;
        if (chunk.size() >= kTimeOffsetAt + 4) std::memcpy(&offset, chunk.data() + kTimeOffsetAt, 4);
        return offset;
    }
    // Waits until the engine has logged one more call that starts with `prefix`
    // than the `before` it had logged.
    bool engineReached(const std::string& prefix, size_t before) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (settings.engineCalls(prefix).size() <= before) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    double peak() const {
        double p = 0;
        for (const auto& channel : host->outputs())
            for (float v : channel) p = std::max(p, double(std::fabs(v)));
        return p;
    }

    engine_settings::EngineSettings settings{"lumbra-contract", engine_settings::EngineLog::Kept};
    std::unique_ptr<TestHost> host;
};

// The engine's Render does not come back for seconds: every user-interface
// request that needs the bridge answers after the bounded wait, from what the
// bridge holds, and the project can still be saved with the state it had.
TEST_F(HostContract, AnEngineStuckInABlockLetsTheHostSaveLoadSuspendAndClose) {
    setenv("PTENGINE_RENDER_STALL_MS", "6000", 1);
    TestHost& h = open();
    const std::vector<uint8_t> saved = chunkOf();
    ASSERT_GT(saved.size(), kTimeOffsetAt + 4);
    EXPECT_EQ(timeOffsetIn(saved), -8);

    const size_t rendered = settings.engineCalls("Render").size();
    std::thread audio([&] {
        h.sendMidi({{0, 0x90, 60, 100}});
        h.processReplacing(kFrames);
    });
    ASSERT_TRUE(engineReached("Render", rendered));

    auto timed = [](auto request) {
        const Clock::time_point start = Clock::now();
        request();
        return secondsSince(start);
    };
    std::vector<uint8_t> whileStuck;
    EXPECT_NEAR(timed([&] { whileStuck = chunkOf(); }), kBoundedWaitSeconds, 0.5);
    EXPECT_EQ(whileStuck, saved);  // the last chunk

    std::vector<uint8_t> loaded = saved;
    const int32_t newOffset = 5;
    std::memcpy(loaded.data() + kTimeOffsetAt, &newOffset, 4);
    EXPECT_NEAR(timed([&] { h.dispatch(vst::effSetChunk, 0, static_cast<intptr_t>(loaded.size()), loaded.data()); }),
                kBoundedWaitSeconds, 0.5);
    std::vector<uint8_t> afterLoad;
    EXPECT_NEAR(timed([&] { afterLoad = chunkOf(); }), kBoundedWaitSeconds, 0.5);
    EXPECT_EQ(afterLoad, loaded);  // a save keeps what was loaded, and its TimeOffset

    EXPECT_NEAR(timed([&] { h.dispatch(vst::effMainsChanged, 0, 0); }), kBoundedWaitSeconds, 0.5);
    // Closed while the engine is still inside the block: the instance stays
    // in memory rather than be freed under the audio thread.
    vst::AEffect* const closed = h.plugin();
    EXPECT_NEAR(timed([&] { h.close(); }), kBoundedWaitSeconds, 0.5);
    audio.join();
    EXPECT_TRUE(settings.engineCalls("Release").empty());
    // it is whole when the block ends (a close now frees it, as no host would bother to)
    closed->dispatcher(closed, vst::effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(settings.engineCalls("Release").size(), 1u);
}

// getChunk holds the bridge lock through a long TransferState: the audio
// thread renders silence meanwhile instead of waiting, and the notes handed
// over for those blocks play in the first block after it.
TEST_F(HostContract, TheAudioThreadDoesNotWaitForASlowStateTransfer) {
    setenv("PTENGINE_STATE_STALL_MS", "1500", 1);
    TestHost& h = open();
    const size_t transfers = settings.engineCalls("TransferState").size();
    const size_t midiBefore = settings.engineCalls("MidiIn").size();
    std::vector<uint8_t> chunk;
    std::thread userInterface([&] { chunk = chunkOf(); });
    ASSERT_TRUE(engineReached("TransferState", transfers));

    double longestBlock = 0;
    for (int i = 0; i < 4; ++i) {
        const Clock::time_point start = Clock::now();
        if (i == 0) h.sendMidi({{10, 0x90, 64, 120}});
        if (i == 2) h.sendMidi({{0, 0xC0, 2, 0}});
        h.processReplacing(kFrames);
        longestBlock = std::max(longestBlock, secondsSince(start));
        EXPECT_EQ(peak(), 0.0) << i;
    }
    EXPECT_LT(longestBlock, 0.2);
    userInterface.join();
    EXPECT_GT(chunk.size(), kTimeOffsetAt + 4);

    h.processReplacing(kFrames);
    EXPECT_GT(peak(), 1e-3);  // the note of the first silent block
    const std::vector<std::string> midi = settings.engineCalls("MidiIn");
    ASSERT_EQ(midi.size(), midiBefore + 2);
    EXPECT_EQ(midi[midiBefore], "MidiIn 784090");
    EXPECT_EQ(midi[midiBefore + 1], "MidiIn 0002c0");
}

// Missing output buffers get nothing rendered, in both plug-ins, through both
// process entries; the plug-in plays on once the buffers are there.
TEST_F(HostContract, NullOutputsOrChannelsGetNothingRenderedInBothPlugins) {
    open();
    for (const std::string& path : {testhost::zorvekPath(), testhost::lumbraPath()}) {
        SCOPED_TRACE(path);
        TestHost h(path);
        ASSERT_NE(h.instantiate(), nullptr);
        h.start(44100.0f, kFrames);
        vst::AEffect* e = h.plugin();
        const auto channels = static_cast<size_t>(e->numOutputs);
        std::vector<std::vector<float>> buffers(channels, std::vector<float>(kFrames, 0.5f));
        std::vector<float*> someMissing, noneThere(channels, nullptr);
        for (size_t c = 0; c < channels; ++c) someMissing.push_back(c == channels - 1 ? nullptr : buffers[c].data());
        for (float** outputs : {static_cast<float**>(nullptr), someMissing.data(), noneThere.data()}) {
            h.sendMidi({{0, 0x90, 60, 110}});
            e->processReplacing(e, nullptr, outputs, kFrames);
            h.sendMidi({{0, 0x90, 62, 110}});
            e->process(e, nullptr, outputs, kFrames);
        }
        for (const auto& b : buffers) EXPECT_EQ(b, std::vector<float>(kFrames, 0.5f));
        h.sendMidi({{0, 0x90, 64, 110}});
        double energy = 0;
        for (int block = 0; block < 20; ++block) {
            h.processReplacing(kFrames);
            for (const auto& channel : h.outputs())
                for (float v : channel) energy += double(v) * v;
        }
        EXPECT_GT(energy, 1e-3);
    }
}

// A rate that is not a positive finite number, or too large for the
// engine's whole hertz, never reaches the engine: it keeps the rate it has.
TEST_F(HostContract, LumbraRefusesRatesThatAreNotRates) {
    TestHost& h = open();
    const size_t before = settings.engineCalls("Control 2 ").size();
    const float refused[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), -48000.0f, 0.0f, 3e38f};
    for (float rate : refused) {
        h.dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
        h.dispatch(vst::effSetBlockSizeAndSampleRate, 0, kFrames, nullptr, rate);
    }
    const std::vector<std::string> rates = settings.engineCalls("Control 2 ");
    ASSERT_GT(rates.size(), before);
    for (size_t i = before; i < rates.size(); ++i) EXPECT_EQ(rates[i], "Control 2 44100");
    h.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(settings.engineCalls("Control 2 ").back(), "Control 2 48000");
}

}  // namespace
