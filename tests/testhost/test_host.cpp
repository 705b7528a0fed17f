/*
 * Stands in for a VST 2 host, so tests can drive a plug-in and inspect what it asks for in return.
 * Control runs both ways: the test calls into the plug-in through the pointer that instantiate()
 * stores, and the plug-in's requests arrive in answer(), which may run while one of those calls is
 * still in progress. instantiate() must have returned a plug-in before anything is dispatched or
 * rendered, because those methods use the pointer unchecked. The recorded calls and MIDI
 * accumulate across blocks.
 */
#include "test_host.h"

#include <algorithm>
#include <cstring>

namespace testhost {

namespace {

// The capacity counts the terminating zero and must be at least 1, since 0 - 1 would wrap to a
// huge size. Longer text is cut: "TestHost" with capacity 5 becomes "Test".
void copyText(void* ptr, const std::string& text, size_t capacity) {
    auto* out = static_cast<char*>(ptr);
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

TestHost::TestHost(const std::string& libraryPath) : library(libraryPath) {}

TestHost::~TestHost() { close(); }

vst::AEffect* TestHost::instantiate(bool useMainSymbol) {
    effect = library.instantiate(*this, useMainSymbol);
    return effect;
}

void TestHost::close() {
    vsthost::PluginLibrary::close(effect);
    // The destructor calls close() again, so clearing the pointer keeps it from passing on a
    // plug-in that is already closed.
    effect = nullptr;
}

intptr_t TestHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string TestHost::dispatchText(int32_t opcode, int32_t index, intptr_t value) {
    char text[512];
    // Zeroed first, so a plug-in that ignores the opcode yields an empty string.
    std::memset(text, 0, sizeof text);
    dispatch(opcode, index, value, text);
    return text;
}

int32_t TestHost::canDo(const std::string& text) {
    return static_cast<int32_t>(dispatch(vst::effCanDo, 0, 0, const_cast<char*>(text.c_str())));
}

void TestHost::start(float sampleRate, int32_t blockSize) { vsthost::startPlugin(effect, sampleRate, blockSize); }

int TestHost::count(int32_t opcode) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const HostCall& c) { return c.opcode == opcode; }));
}

void TestHost::sendMidi(const std::vector<Midi>& events) {
    std::vector<vst::VstMidiEvent> midi;
    for (const Midi& m : events)
        midi.push_back(vst::MidiEventList::message(m.offset, m.status, m.data1, m.data2, m.detune));
    // The list is a member rather than a local, so it outlives this call and still exists when the
    // next block is rendered.
    eventList.assign(std::move(midi));
    sendRawEvents(eventList.get());
}

void TestHost::sendRawEvents(vst::VstEvents* events) { dispatch(vst::effProcessEvents, 0, 0, events); }

void TestHost::processReplacing(int32_t frames) {
    buffers.prepare(*effect, frames);
    // Garbage in the outputs proves the plug-in overwrites them.
    for (auto& b : buffers.output()) std::fill(b.begin(), b.end(), 12345.0f);
    effect->processReplacing(effect, buffers.inputs(), buffers.outputs(), frames);
}

void TestHost::processAccumulating(int32_t frames, float preset) {
    buffers.prepare(*effect, frames);
    // The plug-in adds to what is already there: a preset of 0.5 and a plug-in sample of 0.25
    // should leave 0.75.
    for (auto& b : buffers.output()) std::fill(b.begin(), b.end(), preset);
    effect->process(effect, buffers.inputs(), buffers.outputs(), frames);
}

intptr_t TestHost::answer(vst::AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    HostCall call{opcode, index, value, opt, {}};
    // Only for this opcode is ptr read as text; for others it may be null, an event list or an
    // output buffer.
    if (opcode == vst::audioMasterCanDo && ptr) call.text = static_cast<const char*>(ptr);
    // Recorded before the switch, so count() also sees requests that get the default answer 0.
    if (recordCalls) calls.push_back(call);
    switch (opcode) {
        case vst::audioMasterVersion:
            return hostVersion;
        case vst::audioMasterGetTime:
            if (!timeInfo) return 0;
            // The plug-in receives a pointer, so the answer is copied to a member that survives
            // the return. The next request overwrites it.
            timeAnswer = *timeInfo;
            return reinterpret_cast<intptr_t>(&timeAnswer);
        case vst::audioMasterGetProductString:
            if (productName.empty()) return 0;
            copyText(ptr, productName, vst::kVstMaxProductStrLen);
            return 1;
        case vst::audioMasterGetVendorString:
            if (vendorName.empty()) return 0;
            copyText(ptr, vendorName, vst::kVstMaxVendorStrLen);
            return 1;
        case vst::audioMasterGetVendorVersion:
            return vendorVersion;
        case vst::audioMasterGetOutputLatency:
            return outputLatency;
        case vst::audioMasterCanDo:
            return ptr && std::find(hostCanDo.begin(), hostCanDo.end(), static_cast<const char*>(ptr)) !=
                              hostCanDo.end()
                       ? 1
                       : 0;
        case vst::audioMasterProcessEvents: {
            auto* list = static_cast<vst::VstEvents*>(ptr);
            // A null list is recorded as -1, which tells it apart from an empty one, recorded as
            // 0.
            if (recordCalls) receivedEventLists.push_back(list ? list->numEvents : -1);
            for (int i = 0; list && i < list->numEvents; ++i) {
                const auto* e = vst::eventSlots(list)[i];
                if (e->type != vst::kVstMidiType) continue;
                ++receivedEventCount;
                // The counter above has already advanced, so receivedEventCount stays right when
                // recording is off.
                if (!recordCalls) continue;
                const auto* m = reinterpret_cast<const vst::VstMidiEvent*>(e);
                ReceivedMidi r{m->deltaFrames, {}};
                std::memcpy(r.bytes, m->midiData, 4);
                receivedMidi.push_back(r);
            }
            return 1;
        }
        case vst::audioMasterIdle:
            // Calling an empty std::function would throw.
            if (whileIdle) whileIdle();
            return 1;
        case vst::audioMasterWantMidi:
        case vst::audioMasterNeedIdle:
        case vst::audioMasterUpdateDisplay:
        case vst::audioMasterAutomate:
        case vst::audioMasterBeginEdit:
        case vst::audioMasterEndEdit:
            return 1;
        default:
            return 0;
    }
}

std::string zorvekPath() { return ZORVEK_PATH; }
std::string lumbraPath() { return LUMBRA_PATH; }
std::string sampleEnginePath() { return SAMPLE_ENGINE_PATH; }

}  // namespace testhost
