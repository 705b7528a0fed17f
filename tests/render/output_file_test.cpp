// The renderer's choice of file format and its level statistics.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdint>
#include <vector>

#include "tools/render/output_file.h"

namespace {

using render::SampleFormat;

int formatOf(const std::string& path, SampleFormat format, int64_t frames = 44100, int channels = 2) {
    std::string error;
    return render::soundFileFormat(path, format, frames, channels, error);
}

TEST(OutputFile, ContainerAndSampleFormat) {
    EXPECT_EQ(formatOf("a.wav", SampleFormat::pcm24), SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    EXPECT_EQ(formatOf("/x/A.WaV", SampleFormat::pcm16), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(formatOf("a.wav", SampleFormat::float32), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(formatOf("a.flac", SampleFormat::pcm16), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    EXPECT_EQ(formatOf("a.FLAC", SampleFormat::pcm24), SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    for (const char* bad : {"a.mp3", "wav", "a.wav.txt", ""}) {
        std::string error;
        EXPECT_EQ(render::soundFileFormat(bad, SampleFormat::pcm24, 1, 2, error), 0) << bad;
        EXPECT_NE(error.find(".wav or .flac"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(render::soundFileFormat("a.flac", SampleFormat::float32, 1, 2, error), 0);
    EXPECT_NE(error.find("FLAC holds no float samples"), std::string::npos);
}

TEST(OutputFile, WavDataBeyondFourGibibytesIsWrittenAsRf64) {
    // 4 GiB less the room kept for the header, in 32 float channels (128 bytes a frame)
    const int64_t lastWavFrames = (0xFFFFFFFFll - 65536) / 128;
    EXPECT_EQ(formatOf("a.wav", SampleFormat::float32, lastWavFrames, 32), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(formatOf("a.wav", SampleFormat::float32, lastWavFrames + 1, 32), SF_FORMAT_RF64 | SF_FORMAT_FLOAT);
    // an hour of stereo at 384 kHz in 24 bits: 8.3 GB
    EXPECT_EQ(formatOf("a.wav", SampleFormat::pcm24, 3600ll * 384000, 2), SF_FORMAT_RF64 | SF_FORMAT_PCM_24);
    EXPECT_EQ(formatOf("a.wav", SampleFormat::pcm16, 3600ll * 48000, 2), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // FLAC has no such limit
    EXPECT_EQ(formatOf("a.flac", SampleFormat::pcm24, 3600ll * 384000, 32), SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    // and libsndfile writes what was chosen
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 32;
    info.format = formatOf("a.wav", SampleFormat::float32, lastWavFrames + 1, 32);
    EXPECT_TRUE(sf_format_check(&info));
}

TEST(LevelMeter, PeakSamplesOverFullScaleAndTheFirstOfThem) {
    render::LevelMeter meter;
    const std::vector<float> first = {0.5f, -0.25f, 0.0f, 1.0f};       // two frames of stereo: full scale is no clip
    const std::vector<float> second = {0.1f, -1.5f, 1.25f, 1.0001f};  // frame 2 has one, frame 3 two
    meter.add(first.data(), 2, 2);
    EXPECT_EQ(meter.samplesOverFullScale(), 0);
    EXPECT_EQ(meter.firstFrameOverFullScale(), -1);
    EXPECT_FLOAT_EQ(meter.peak(), 1.0f);
    meter.add(second.data(), 2, 2);
    EXPECT_EQ(meter.samplesOverFullScale(), 3);
    EXPECT_EQ(meter.firstFrameOverFullScale(), 2);
    EXPECT_FLOAT_EQ(meter.peak(), 1.5f);
    EXPECT_FALSE(meter.silent());
}

TEST(LevelMeter, SilentMeansNothingAnIntegerFileWouldKeep) {
    render::LevelMeter zeros, whisper, quiet;
    const std::vector<float> nothing(64, 0.0f), belowHalfAStep(64, 5e-8f), aStep = {0.0f, 1.2e-7f};
    zeros.add(nothing.data(), 32, 2);
    whisper.add(belowHalfAStep.data(), 64, 1);
    quiet.add(aStep.data(), 1, 2);
    EXPECT_TRUE(zeros.silent());
    EXPECT_TRUE(whisper.silent());  // 5e-8 is under 2^-24
    EXPECT_FALSE(quiet.silent());   // 1.2e-7 is a 24-bit step (2^-23)
    render::LevelMeter none;
    EXPECT_TRUE(none.silent());
}

}  // namespace
