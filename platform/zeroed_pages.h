// Memory that reads as zero: fresh anonymous pages from the system. Either
// they occupy no physical memory until written, for long rings of which a
// sound often touches only a part, or they are all made resident at once,
// for lines that every note runs through, so that no first write faults a
// page in on the audio thread. Allocated, freed and cleared on the
// user-interface thread; read and written on any.
#pragma once

#include <cstddef>

namespace platform {

class ZeroedPages {
public:
    enum class Residency { OnFirstWrite, AtOnce };
    explicit ZeroedPages(size_t bytes, Residency residency = Residency::OnFirstWrite);
    ~ZeroedPages();
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    // Null when the system had no memory to give.
    void* data() const { return base; }
    size_t size() const { return length; }

    // Zero again. Pages resident on first write are given back rather than
    // cleared, so the memory is as lean as when it was allocated; the others
    // are cleared and stay resident.
    void clear();

private:
    void* base = nullptr;
    size_t length = 0;
    Residency residency;
};

}  // namespace platform
