// Memory that reads as zero and occupies no physical memory until it is
// written: fresh anonymous pages from the system. For long delay lines and
// rings, of which a sound often touches only a part. Allocated and freed on
// the user-interface thread; read and written on any.
#pragma once

#include <cstddef>

namespace platform {

class ZeroedPages {
public:
    explicit ZeroedPages(size_t bytes);
    ~ZeroedPages();
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    // Null when the system had no memory to give.
    void* data() const { return base; }
    size_t size() const { return length; }

    // Zero again; pages written since are given back rather than cleared, so
    // the memory is as lean as when it was allocated.
    void clear();

private:
    void* base = nullptr;
    size_t length = 0;
};

}  // namespace platform
