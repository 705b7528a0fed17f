// Resources embedded in a library at build time and looked up by number.
// Either thread may look up; the tables are constant data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// A picture: 32-bit pixels 0x00RRGGBB, rows top-down, no padding, ready to draw; or,
// where `pixels` is null, packed (platform/packed_picture.h) and unpacked when an
// editor loads it, so pictures for sizes nobody opens cost only read-only pages.
struct EmbeddedPicture {
    int number;
    int width;
    int height;
    const std::uint32_t* pixels;
    const unsigned char* packed = nullptr;
    std::size_t packedSize = 0;
};

// Raw resource bytes (for example a packed bitmap file), found by number or name.
struct EmbeddedData {
    int number;
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

// The resources of one library; each library builds its own table from
// generated sources, so the two plug-ins share no data at run time.
class ResourceTable {
public:
    constexpr ResourceTable(const EmbeddedPicture* pictures, int pictureCount,
                            const EmbeddedData* data = nullptr, int dataCount = 0)
        : pictures_(pictures), pictureCount_(pictureCount), data_(data), dataCount_(dataCount) {}

    const EmbeddedPicture* picture(int number) const {
        for (int i = 0; i < pictureCount_; ++i)
            if (pictures_[i].number == number) return &pictures_[i];
        return nullptr;
    }
    const EmbeddedData* data(int number) const {
        for (int i = 0; i < dataCount_; ++i)
            if (data_[i].number == number) return &data_[i];
        return nullptr;
    }
    const EmbeddedData* data(const char* name) const;

private:
    const EmbeddedPicture* pictures_;
    int pictureCount_;
    const EmbeddedData* data_;
    int dataCount_;
};

}  // namespace platform
