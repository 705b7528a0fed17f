/*
 * Decides how the output file is encoded and gathers the figures for the level warnings.
 * parseSampleFormat() turns the user's word into a SampleFormat, and soundFileFormat() combines
 * that with the path and the data size into libsndfile's container and subtype bits. LevelMeter
 * works apart from them: it is fed block after block, and its totals carry over from one add() to
 * the next.
 */
#include "output_file.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstring>

namespace render {

namespace {

// The RIFF size field counts the whole file but its first 8 bytes in 32 bits;
// the rest of the header (format, fact and peak chunks) stays well inside this.
constexpr uint64_t kWavHeaderAllowance = 65536;
// This leaves 4294901759 bytes of samples. Stereo at 24 bits takes 6 bytes a frame, so at 44100 Hz
// the limit is reached after about 4.5 hours.
constexpr uint64_t kWavDataLimit = 0xFFFFFFFFull - kWavHeaderAllowance;

// Only the path is lowered before the comparison, so `suffix` must be given in lower case.
bool endsWith(const std::string& path, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (path.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != suffix[i]) return false;
    return true;
}

int bytesPerSample(SampleFormat format) { return format == SampleFormat::pcm16 ? 2 : format == SampleFormat::pcm24 ? 3 : 4; }

int subtype(SampleFormat format) {
    switch (format) {
        case SampleFormat::pcm16: return SF_FORMAT_PCM_16;
        case SampleFormat::pcm24: return SF_FORMAT_PCM_24;
        default: return SF_FORMAT_FLOAT;
    }
}

}  // namespace

bool parseSampleFormat(const std::string& text, SampleFormat& format) {
    if (text == "16") format = SampleFormat::pcm16;
    else if (text == "24") format = SampleFormat::pcm24;
    else if (text == "float") format = SampleFormat::float32;
    else return false;
    return true;
}

int soundFileFormat(const std::string& path, SampleFormat format, int64_t frames, int channels, std::string& error) {
    if (endsWith(path, ".flac")) {
        if (format == SampleFormat::float32) {
            error = "FLAC holds no float samples: write a .wav for --format float";
            return 0;
        }
        return SF_FORMAT_FLAC | subtype(format);
    }
    // a device or a pipe has no name that tells the container: it gets a WAV
    struct stat existing {};
    // A path that does not exist yet, or is a directory, is no stream and so must carry a known
    // suffix.
    const bool stream = stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode);
    if (!endsWith(path, ".wav") && !stream) {
        error = "the output must end in .wav or .flac: " + path;
        return 0;
    }
    // Widened to 64 bits before multiplying, since long renders pass 32 bits. With 0 frames the
    // result is plain WAV.
    const uint64_t dataBytes = static_cast<uint64_t>(frames) * static_cast<uint64_t>(channels) * bytesPerSample(format);
    return (dataBytes > kWavDataLimit ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | subtype(format);
}

void LevelMeter::add(const float* interleaved, int64_t frames, int channels) {
    for (int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const float level = std::fabs(interleaved[f * channels + c]);
            if (level > highest) highest = level;
            if (level > 1.0f) {
                // -1 means none found yet. The frame counts from the start of the render: f = 10
                // in the second block of 512 gives 522.
                if (firstOver < 0) firstOver = framesSeen + f;
                ++overFullScale;
            }
        }
    }
    framesSeen += frames;
}

}  // namespace render
