// The sample engine played directly through its interface, as the bridge
// plays it: a key struck again, or a voice taken for a new key, goes on
// without a jump, and the oscillators alias no energy between the partials
// of the note.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "lumbra/bridge/engine_interface.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 256;

int32_t notify(HostInstance*, int32_t, int32_t, int32_t) { return 0; }
int32_t midiOut(HostInstance*, uint32_t, int32_t) { return 0; }
const HostOps kHostOps = {notify, midiOut};

// One engine object; renders channel 1's left output.
class Engine {
public:
    Engine() {
        library = dlopen(SAMPLE_ENGINE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        auto create = reinterpret_cast<CreatePlumoInstanceFunction>(dlsym(library, "CreatePlumoInstance"));
        host.ops = &kHostOps;
        if (create && create(&host, &engine) && engine) engine->ops->Control(engine, 2, 0, static_cast<int32_t>(kRate));
    }
    ~Engine() {
        if (engine) engine->ops->Release(engine);
        if (library) dlclose(library);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    bool ready() const { return engine != nullptr; }

    void midi(uint8_t status, uint8_t data1, uint8_t data2 = 0) {
        engine->ops->MidiIn(engine, status | data1 << 8 | data2 << 16);
    }
    std::vector<float> render(int frames) {
        std::vector<float> out;
        std::vector<std::vector<float>> buffers(32, std::vector<float>(kBlock));
        float* outputs[32];
        for (int i = 0; i < 32; ++i) outputs[i] = buffers[i].data();
        for (int done = 0; done < frames; done += kBlock) {
            const int n = std::min(kBlock, frames - done);
            engine->ops->BeginBlock(engine, outputs, 0.0, n, 1);
            engine->ops->Render(engine, n);
            engine->ops->EndBlock(engine);
            out.insert(out.end(), buffers[0].begin(), buffers[0].begin() + n);
        }
        return out;
    }

private:
    void* library = nullptr;
    HostInstance host{};
    EngineInstance* engine = nullptr;
};

float peak(const std::vector<float>& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

// Two renders agree up to a change made to one of them (a key struck again,
// a voice taken): a click is a jump of their difference at the change. Later
// the difference may grow as fast as the sound itself moves.
float jumpAtTheChange(const std::vector<float>& changed, const std::vector<float>& reference) {
    constexpr size_t kSamplesWatched = 4;
    float previous = 0, largest = 0;
    for (size_t n = 0; n < kSamplesWatched; ++n) {
        const float d = changed[n] - reference[n];
        largest = std::max(largest, std::fabs(d - previous));
        previous = d;
    }
    return largest;
}

constexpr const char* kPrograms[8] = {"Sine Lead", "Square Lead", "Saw Brass", "Drawbar Organ",
                                      "Pluck",     "FM Bell",     "Soft Pad",  "Sub Bass"};

TEST(SampleEngine, AKeyStruckAgainGoesOnWithoutAJump) {
    for (uint8_t program = 0; program < 8; ++program) {
        // at several moments, so that a jump cannot hide in a zero crossing
        for (int at : {35280, 35280 + 37, 35280 + 101}) {
            for (uint8_t velocity : {100, 60}) {
                Engine restruck, reference;
                ASSERT_TRUE(restruck.ready() && reference.ready());
                for (Engine* e : {&restruck, &reference}) {
                    e->midi(0xC0, program);
                    e->midi(0x90, 57, 100);
                }
                const std::vector<float> before = reference.render(at);
                ASSERT_EQ(restruck.render(at), before);
                restruck.midi(0x90, 57, velocity);
                const float jump = jumpAtTheChange(restruck.render(4410), reference.render(4410));
                EXPECT_LE(jump, 0.05f * peak(before)) << kPrograms[program] << " at " << at << " velocity " << int(velocity);
            }
        }
    }
}

TEST(SampleEngine, AVolumeChangeGlidesInAFewMilliseconds) {
    for (uint8_t volume : {0, 20, 127}) {
        Engine changed, reference;
        ASSERT_TRUE(changed.ready() && reference.ready());
        for (Engine* e : {&changed, &reference}) e->midi(0x90, 57, 100);  // "Sine Lead" at the volume of 100
        const std::vector<float> before = reference.render(22050 + 29);
        ASSERT_EQ(changed.render(22050 + 29), before);
        changed.midi(0xB0, 7, volume);
        const std::vector<float> after = changed.render(4410), unchanged = reference.render(4410);
        // no jump at the change, and the new level within 1 % after 10 ms
        EXPECT_LE(jumpAtTheChange(after, unchanged), 0.05f * peak(before)) << int(volume);
        const float ratio = static_cast<float>(volume) / 100.0f;
        for (size_t n = 441; n < after.size(); ++n)
            ASSERT_NEAR(after[n], unchanged[n] * ratio, 0.01f * peak(before)) << int(volume) << " at " << n;
    }
}

TEST(SampleEngine, AVoiceTakenForANewKeyGoesOnWithoutAJump) {
    // the sine-based programs, whose retuned voice changes only slowly
    for (uint8_t program : {0, 3, 5, 7}) {
        Engine lone;
        ASSERT_TRUE(lone.ready());
        lone.midi(0xC0, program);
        lone.midi(0x90, 48, 100);
        const float onePeak = peak(lone.render(22050));
        for (int at : {22050, 22050 + 53, 22050 + 140}) {
            Engine stealing, reference;
            for (Engine* e : {&stealing, &reference}) {
                e->midi(0xC0, program);
                for (uint8_t note = 48; note < 64; note += 2) e->midi(0x90, note, 100);  // all eight voices
            }
            ASSERT_EQ(stealing.render(at), reference.render(at));
            stealing.midi(0x90, 49, 100);  // takes the voice of note 48
            const float jump = jumpAtTheChange(stealing.render(4410), reference.render(4410));
            EXPECT_LE(jump, 0.05f * onePeak) << kPrograms[program] << " at " << at;
        }
    }
}

void fft(std::vector<std::complex<double>>& x) {
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k, w *= step) {
                const std::complex<double> a = x[start + k], b = x[start + k + length / 2] * w;
                x[start + k] = a + b;
                x[start + k + length / 2] = a - b;
            }
        }
    }
}

// The share of the energy that lies away from every partial the note may
// have: multiples of half its frequency (the bell's sidebands, the sub-octave)
// and, for the pad, of its second saw's frequency. In dB.
double offPartialEnergyDb(const std::vector<float>& x, double frequency, double secondFrequency) {
    constexpr size_t kSize = 16384;
    constexpr double kGuardBins = 12;  // the window's main lobe and then some
    std::vector<std::complex<double>> spectrum(kSize);
    for (size_t n = 0; n < kSize; ++n) {
        const double t = 2 * M_PI * static_cast<double>(n) / (kSize - 1);
        const double blackmanHarris = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        spectrum[n] = x[n] * blackmanHarris;
    }
    fft(spectrum);
    const double binHz = kRate / kSize;
    auto nearLine = [&](double hz, double spacing) {
        const double line = std::round(hz / spacing) * spacing;
        return std::fabs(hz - line) <= kGuardBins * binHz;
    };
    double total = 0, off = 0;
    for (size_t b = 0; b <= kSize / 2; ++b) {
        const double power = std::norm(spectrum[b]), hz = static_cast<double>(b) * binHz;
        total += power;
        if (!nearLine(hz, frequency / 2) && !nearLine(hz, secondFrequency)) off += power;
    }
    return 10 * std::log10(std::max(off, 1e-30) / total);
}

TEST(SampleEngine, HighNotesAliasNothing) {
    for (uint8_t program = 0; program < 8; ++program) {
        for (uint8_t note : {84, 96, 108}) {
            Engine engine;
            ASSERT_TRUE(engine.ready());
            engine.midi(0xC0, program);
            engine.midi(0x90, note, 127);
            const std::vector<float> out = engine.render(33075 + 16384);  // past the pad's attack
            const std::vector<float> steady(out.begin() + 33075, out.end());
            const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
            const double second = program == 6 ? hz * 1.007 : hz;
            EXPECT_LT(offPartialEnergyDb(steady, hz, second), -80.0) << kPrograms[program] << " note " << int(note);
        }
    }
}

}  // namespace
