// What the LV2 tests of both instruments share: notes cut into the host's
// blocks, an instance opened and activated, the peak of a render, and the
// error output of a piece of work or of a short session. All on the test's
// thread.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lv2_host.h"

namespace lv2host {

// A MIDI message of up to three bytes at a frame of a phrase.
struct Note {
    int64_t frame;
    uint8_t status, data1, data2;
};

// Calls perBlock(notes of the block at frames within it, block start, block
// length) for the blocks of `block` frames that make up `frames`.
template <typename PerBlock>
void walkBlocks(int frames, int block, const std::vector<Note>& notes, PerBlock perBlock) {
    for (int start = 0; start < frames; start += block) {
        const int length = std::min(block, frames - start);
        std::vector<Note> inBlock;
        for (const Note& n : notes)
            if (n.frame >= start && n.frame < start + length) inBlock.push_back({n.frame - start, n.status, n.data1, n.data2});
        perBlock(inBlock, start, length);
    }
}

// The plug-in found, instantiated and activated (a failure is the test's).
inline std::unique_ptr<Lv2Host> openActive(const char* uri, double rate, int32_t block) {
    auto host = std::make_unique<Lv2Host>(uri);
    EXPECT_TRUE(host->found());
    EXPECT_TRUE(host->instantiate(rate, block));
    host->activate();
    return host;
}

inline double peak(const std::vector<float>& samples) {
    double p = 0.0;
    for (float s : samples) p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

// What `work` wrote to the process's error output (file descriptor 2, which
// lilv and the plug-ins write to directly).
inline std::string errorOutputOf(const std::function<void()>& work) {
    std::fflush(stderr);
    char path[] = "/tmp/lv2-stderr-XXXXXX";
    const int captured = mkstemp(path);
    if (captured < 0) {
        ADD_FAILURE() << "no file for the error output";
        return "";
    }
    const int saved = dup(2);
    dup2(captured, 2);
    work();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(captured);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    return text.str();
}

// What goes to the error output while `open` makes an instance, it lists
// its presets, plays a note for one block, saves its state and takes it back.
inline std::string errorOutputOfAShortSession(const std::function<std::unique_ptr<Lv2Host>()>& open, uint32_t block) {
    return errorOutputOf([&] {
        auto host = open();
        host->presets();
        host->sendMidi(0, {0x90, 60, 100});
        host->run(block);
        LilvState* state = host->saveState();
        host->applyState(state);
        lilv_state_free(state);
    });
}

}  // namespace lv2host
