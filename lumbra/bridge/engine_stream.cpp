/*
 * Lets an engine read, write and seek a MemoryStream through a table of C functions. Each working
 * call recovers the Com behind the stream pointer and acts on its target, so reads and writes
 * share that stream's single position. Failures travel back as result codes.
 */
#include "engine_stream.h"

#include <limits>
#include <new>
#include <stdexcept>

namespace lumbra {

namespace {

constexpr int32_t kSuccess = 0;
constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80070057u);
constexpr int32_t kMediumFull = static_cast<int32_t>(0x80030070u);
constexpr int32_t kInvalidPointer = static_cast<int32_t>(0x80030009u);
// The host is told the chunk's size as a 32-bit signed number: no byte of the
// stream may lie beyond this end.
constexpr int64_t kStreamEnd = std::numeric_limits<int32_t>::max();

EngineStreamAdapter::Com* self(EngineStream* s) { return reinterpret_cast<EngineStreamAdapter::Com*>(s); }

int32_t queryInterface(EngineStream* s, const void*, void** object) {
    if (object) *object = nullptr;
    return ENGINE_STREAM_NOT_IMPLEMENTED;
}
uint32_t addRef(EngineStream* s) { return ++self(s)->references; }
// Stops at zero instead of wrapping, and frees nothing: the count does not control the adapter's
// lifetime.
uint32_t release(EngineStream* s) { return self(s)->references > 0 ? --self(s)->references : 0; }

int32_t read(EngineStream* s, void* buffer, uint32_t size, uint32_t* done) {
    if (done) *done = 0;
    if (size == 0) return kSuccess;
    if (!buffer) return kInvalidPointer;
    // A short read still counts as success; only done tells the engine that the data ran out.
    const size_t n = self(s)->target->read(buffer, size);
    if (done) *done = static_cast<uint32_t>(n);
    return kSuccess;
}

int32_t write(EngineStream* s, const void* buffer, uint32_t size, uint32_t* done) {
    MemoryStream& target = *self(s)->target;
    if (done) *done = 0;
    // The sum is 64-bit, so it cannot wrap. At position 2147483640, 7 bytes end exactly at the
    // limit and pass, while 8 are refused.
    if (static_cast<int64_t>(target.tell()) + size > kStreamEnd) return kMediumFull;
    if (size == 0) return kSuccess;  // nothing written: a stream sought past its end stays as long
    if (!buffer) return kInvalidPointer;
    // the engine calls through C: no exception may pass back through it
    try {
        // After a seek past the end, the gap is filled with zeros: 10 bytes, a seek to 16 and a
        // write of 4 give 20 bytes. If growing throws, the position has not moved yet and done is
        // still 0.
        target.write(buffer, size);
    } catch (const std::bad_alloc&) {
        return kMediumFull;
    } catch (const std::length_error&) {
        return kMediumFull;
    }
    if (done) *done = size;
    return kSuccess;
}

int32_t seek(EngineStream* s, int64_t move, uint32_t origin, uint64_t* newPosition) {
    MemoryStream& target = *self(s)->target;
    int64_t base = 0;
    if (origin == 1)
        base = static_cast<int64_t>(target.tell());
    else if (origin == 2)
        base = static_cast<int64_t>(target.size());
    else if (origin != 0)
        return kInvalidArgument;
    // With 100 bytes and origin 2, a move of -100 lands on 0 and -101 is refused. Landing past the
    // data is allowed and does not lengthen it.
    if (move < -base || move > kStreamEnd - base) return kInvalidArgument;  // no overflow on the way
    const int64_t to = base + move;
    target.seek(static_cast<size_t>(to));
    if (newPosition) *newPosition = static_cast<uint64_t>(to);
    return kSuccess;
}

int32_t setSize(EngineStream*, uint64_t) { return ENGINE_STREAM_NOT_IMPLEMENTED; }
int32_t copyTo(EngineStream*, EngineStream*, uint64_t, uint64_t*, uint64_t*) { return ENGINE_STREAM_NOT_IMPLEMENTED; }
// Writes go straight into the memory stream, so there is nothing left to flush.
int32_t commit(EngineStream*, uint32_t) { return kSuccess; }
int32_t revert(EngineStream*) { return ENGINE_STREAM_NOT_IMPLEMENTED; }
int32_t lockRegion(EngineStream*, uint64_t, uint64_t, uint32_t) { return ENGINE_STREAM_NOT_IMPLEMENTED; }
int32_t unlockRegion(EngineStream*, uint64_t, uint64_t, uint32_t) { return ENGINE_STREAM_NOT_IMPLEMENTED; }
int32_t stat(EngineStream*, void*, uint32_t) { return ENGINE_STREAM_NOT_IMPLEMENTED; }
int32_t clone(EngineStream*, EngineStream** copy) {
    if (copy) *copy = nullptr;
    return ENGINE_STREAM_NOT_IMPLEMENTED;
}

// The entries are matched by position, so they must follow the member order of EngineStreamOps;
// swapping two of the same signature, such as lockRegion and unlockRegion, would still compile.
constexpr EngineStreamOps kOps = {queryInterface, addRef, release, read,       write,        seek, setSize,
                                  copyTo,         commit, revert,  lockRegion, unlockRegion, stat, clone};

}  // namespace

// Keeps only the stream's address, so the stream must outlive the adapter.
EngineStreamAdapter::EngineStreamAdapter(MemoryStream& stream) : com{{&kOps}, &stream, 1} {}

}  // namespace lumbra
