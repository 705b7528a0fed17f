// A growable in-memory byte stream: the chunk that the host saves and
// restores. Reads stop at the end of the data; nothing is read beyond it.
// One thread at a time: the chunk stream belongs to the thread of the state
// request, which holds the plug-in's locks.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace lumbra {

class MemoryStream {
public:
    void clear() {
        bytes.clear();
        position = 0;
    }
    void assign(const void* data, size_t size) {
        const auto* first = static_cast<const uint8_t*>(data);
        bytes.assign(first, first + size);
        position = 0;
    }
    void write(const void* data, size_t size) {
        if (position + size > bytes.size()) bytes.resize(position + size);
        if (size) std::memcpy(bytes.data() + position, data, size);
        position += size;
    }
    // Answers the number of bytes read, fewer than asked at the end of the data.
    size_t read(void* data, size_t size) {
        const size_t available = position < bytes.size() ? bytes.size() - position : 0;
        const size_t n = size < available ? size : available;
        if (n) std::memcpy(data, bytes.data() + position, n);
        position += n;
        return n;
    }
    template <typename T>
    bool readValue(T& value) {
        return read(&value, sizeof value) == sizeof value;
    }
    template <typename T>
    void writeValue(const T& value) {
        write(&value, sizeof value);
    }
    void seek(size_t to) { position = to; }
    size_t tell() const { return position; }
    size_t size() const { return bytes.size(); }
    size_t remaining() const { return position < bytes.size() ? bytes.size() - position : 0; }
    uint8_t* data() { return bytes.data(); }

private:
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

}  // namespace lumbra
