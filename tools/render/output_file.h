// What the renderer writes: the container and sample format of the output
// file, and the level statistics that decide its warnings.
#pragma once

#include <cstdint>
#include <string>

namespace render {

enum class SampleFormat { pcm16, pcm24, float32 };

// "16", "24" or "float"; false for anything else.
bool parseSampleFormat(const std::string& text, SampleFormat& format);

// The libsndfile format for `path` (.wav or .flac, any case; a WAV for a
// device or pipe of another name) holding `frames`
// frames of `channels` channels. A WAV whose data would not fit the 32-bit
// sizes of its header becomes RF64. Returns 0 with the reason in `error`
// when the combination cannot be written.
int soundFileFormat(const std::string& path, SampleFormat format, int64_t frames, int channels, std::string& error);

// Watches every sample written: the peak, how many exceed full scale (and
// are clipped by an integer format) and where the first of them was.
class LevelMeter {
public:
    // Once per block of interleaved frames, in order.
    void add(const float* interleaved, int64_t frames, int channels);

    float peak() const { return highest; }
    int64_t samplesOverFullScale() const { return overFullScale; }
    int64_t firstFrameOverFullScale() const { return firstOver; }
    // Nothing reached half the smallest step of a 24-bit file.
    bool silent() const { return highest < kSilentBelow; }

private:
    static constexpr float kSilentBelow = 1.0f / 16777216.0f;
    float highest = 0.0f;
    int64_t overFullScale = 0;
    int64_t firstOver = -1;
    int64_t framesSeen = 0;
};

}  // namespace render
