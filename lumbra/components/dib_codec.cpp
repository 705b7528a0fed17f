// Reading and writing packed DIBs and .bmp files. Every read is checked
// against the end of the data, every write against the bitmap's rows: the
// input may come from anywhere.
#include <algorithm>
#include <cstring>

#include "lumbra/components/dib.h"

namespace lumbra {
namespace {

// These two header sizes are the only ones readHeader accepts.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr size_t kMaxColorTable = 256;

[[noreturn]] void invalid() { throw DIBError("DIB is invalid"); }

// Reads little-endian values at byte offsets from the start of the data. The bytes are not copied,
// so they must outlive the reader.
class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}
    // Subtracting instead of adding avoids wrap-around for huge offsets; the first test guarantees
    // that size - at is not negative.
    bool has(size_t at, size_t count) const { return at <= size && count <= size - at; }
    uint8_t u8(size_t at) const {
        if (!has(at, 1)) invalid();
        return data[at];
    }
    uint16_t u16(size_t at) const {
        if (!has(at, 2)) invalid();
        return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    }
    uint32_t u32(size_t at) const {
        if (!has(at, 4)) invalid();
        // Each byte is widened to unsigned before the shift, as a byte of 0x80 or more shifted by
        // 24 would not fit a signed int.
        return uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
               uint32_t{data[at + 3]} << 24;
    }
    // Not checked, unlike the reads above: the caller must have made sure that the range is there.
    const uint8_t* at(size_t offset) const { return data + offset; }
    size_t length() const { return size; }

private:
    const uint8_t* data;
    size_t size;
};

// Both header forms in one shape. Sizes are 64-bit so that negating the lowest 32-bit height and
// multiplying the stored entry count cannot overflow.
struct Header {
    uint32_t headerSize;
    int64_t width;
    int64_t height;  // positive; topDown says the order
    bool topDown;
    int32_t bitCount;
    uint32_t compression;
    bool rgb565;
    uint64_t tableEntries;  // as stored
    size_t tableEntrySize;
};

Header readHeader(const ByteReader& in) {
    Header h{};
    // Zeroed, so a short header leaves rgb565 false and the entry count at 0 for the default
    // below.
    h.headerSize = in.u32(0);
    if (h.headerSize == kCoreHeaderSize) {
        // The short header has unsigned 16-bit sizes, so its rows are bottom-up without exception,
        // and its table entries have no fourth byte.
        h.width = in.u16(4);
        h.height = in.u16(6);
        h.bitCount = in.u16(10);
        h.compression = kRgb;
        h.tableEntrySize = 3;
    } else if (h.headerSize == kInfoHeaderSize) {
        // The reads below end at byte 36; this makes sure of the whole header, after which masks
        // or table begin.
        if (!in.has(0, kInfoHeaderSize)) invalid();
        h.width = static_cast<int32_t>(in.u32(4));
        h.height = static_cast<int32_t>(in.u32(8));
        h.bitCount = in.u16(14);
        h.compression = in.u32(16);
        h.tableEntries = in.u32(32);
        h.tableEntrySize = 4;
    } else {
        invalid();
    }
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 &&
        h.bitCount != 32)
        throw DIBError("Bitcount in invalid (" + std::to_string(h.bitCount) + ")");
    if (h.width < 0) invalid();
    h.topDown = h.height < 0;
    // A negative height marks rows stored from the top: -10 means ten rows, top row first.
    if (h.topDown) h.height = -h.height;
    // A count of 0 stands for the full table, 256 entries at 8 bits. Above 8 bits a count other
    // than 0 is kept, so that decode can skip those bytes.
    if (h.headerSize == kCoreHeaderSize || h.tableEntries == 0)
        h.tableEntries = h.bitCount <= 8 ? uint64_t{1} << h.bitCount : 0;
    return h;
}

// Accepts the channel layouts that the image class can hold and refuses others instead of
// converting them. The reads are checked, so masks cut short raise the invalid-data error.
void readMasks(const ByteReader& in, size_t at, Header& h) {
    const uint32_t red = in.u32(at), green = in.u32(at + 4), blue = in.u32(at + 8);
    if (h.bitCount == 16 && red == 0xF800 && green == 0x7E0 && blue == 0x1F)
        h.rgb565 = true;
    else if (h.bitCount == 16 && red == 0x7C00 && green == 0x3E0 && blue == 0x1F)
        h.rgb565 = false;
    else if (h.bitCount == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF)
        h.rgb565 = false;
    else
        throw DIBError("PixelFormat in invalid");
}

// Image row of the n-th row in stored order.
int32_t imageRow(const TDIBSharedImage& image, bool topDown, int64_t n) {
    // In a bottom-up image of height 10, stored row 0 is image row 9.
    return topDown ? static_cast<int32_t>(n) : image.Height() - 1 - static_cast<int32_t>(n);
}

// Relies on decode having checked that all rows lie within the data, because the row pointers come
// from the unchecked at().
void readUncompressed(const ByteReader& in, size_t at, const Header& h, TDIBSharedImage& image) {
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes, stored as 16.
    const uint64_t rowBytes = (uint64_t(h.width) * h.bitCount + 31) / 32 * 4;
    const size_t w = static_cast<size_t>(image.Width());
    for (int64_t n = 0; n < h.height; ++n) {
        const uint8_t* src = in.at(at + static_cast<size_t>(n * rowBytes));
        const int32_t y = imageRow(image, h.topDown, n);
        if (h.bitCount == 24) {
            uint32_t* out = image.Row(y);
            // Stored order is blue, green, red. The image has one word per pixel, so the row
            // cannot be copied as bytes.
            for (size_t x = 0; x < w; ++x) out[x] = uint32_t{src[3 * x + 2]} << 16 | uint32_t{src[3 * x + 1]} << 8 | src[3 * x];
        } else if (h.bitCount == 32) {
            uint32_t* out = image.Row(y);
            for (size_t x = 0; x < w; ++x)
                out[x] = uint32_t{src[4 * x + 3]} << 24 | uint32_t{src[4 * x + 2]} << 16 |
                         uint32_t{src[4 * x + 1]} << 8 | src[4 * x];
        } else {
            // Same byte layout as the stored rows (both padded to 32 bits).
            std::memcpy(image.RowBytes(y), src, static_cast<size_t>(rowBytes));
        }
    }
}

// RLE8 and RLE4 (pixelsPerByte 1 or 2). Runs that go past the end of a row
// are cut there, rows past the image end the picture, and data that ends
// without an end-of-bitmap code ends it too.
void readRunLength(const ByteReader& in, size_t at, const Header& h, TDIBSharedImage& image) {
    const bool four = h.compression == kRle4;
    const int64_t width = image.Width(), height = image.Height();
    int64_t x = 0, n = 0;  // column, row in stored order
    // Writes one index and moves right. The column stops at the width instead of wrapping, so the
    // rest of a long run is dropped until a code moves the position.
    auto put = [&](uint32_t index) {
        if (x < width && n < height) image.SetIndex(static_cast<int32_t>(x), imageRow(image, h.topDown, n), index);
        if (x < width) ++x;
    };
    size_t p = at;
    const size_t end = in.length();
    // Each code takes two bytes. The position starts within the data and advances by no more than
    // what is left, so the subtraction cannot wrap.
    while (n < height && end - p >= 2) {
        const uint32_t count = *in.at(p), code = *in.at(p + 1);
        p += 2;
        if (count > 0) {
            // With 4 bits the two halves of the code alternate: count 5 with code 0x12 gives 1, 2,
            // 1, 2, 1.
            for (uint32_t i = 0; i < count; ++i) put(four ? (i & 1 ? code & 0xF : code >> 4) : code);
            continue;
        }
        if (code == 0) {
            x = 0;
            ++n;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            if (end - p < 2) break;
            // A jump right and down. The pixels passed over keep index 0 from the new image; a
            // jump below the last row ends the loop.
            x = std::min<int64_t>(x + *in.at(p), width);
            n += *in.at(p + 1);
            p += 2;
        } else {
            // Codes from 3 up announce that many literal indexes. Five 4-bit indexes take 3 bytes,
            // and 4 are skipped with the padding.
            const size_t bytes = four ? (code + 1) / 2 : code;
            const size_t available = std::min(bytes, end - p);
            for (uint32_t i = 0; i < code; ++i) {
                const size_t byte = four ? i / 2 : i;
                // When the data breaks off inside the run, the indexes that are present are still
                // used.
                if (byte >= available) break;
                const uint32_t value = *in.at(p + byte);
                put(four ? (i & 1 ? value & 0xF : value >> 4) : value);
            }
            p += std::min(bytes + (bytes & 1), end - p);  // absolute runs are padded to 16 bits
        }
    }
}

// Walks through header, masks, colour table and pixels, with the position moving past each part
// once it is checked. A pixel offset of 0 means that the pixels follow the table directly.
std::shared_ptr<TDIBSharedImage> decode(const ByteReader& in, size_t pixelOffset) {
    Header h = readHeader(in);
    size_t at = h.headerSize;
    if (h.compression == kBitFields) {
        // Separate masks are accepted just for the long header and for the two depths that
        // readMasks knows.
        if (h.headerSize != kInfoHeaderSize || (h.bitCount != 16 && h.bitCount != 32))
            throw DIBError("PixelFormat in invalid");
        readMasks(in, at, h);
        // The three masks lie between header and colour table, so the table starts 12 bytes later.
        at += 12;
    } else if (h.compression == kRle8 ? h.bitCount != 8
               : h.compression == kRle4 ? h.bitCount != 4
                                        : h.compression != kRgb) {
        invalid();
    }
    const uint64_t tableBytes = h.tableEntries * h.tableEntrySize;
    // The whole stored table has to be present, including entries that are not kept.
    if (tableBytes > in.length() - std::min(at, in.length())) invalid();
    std::vector<uint32_t> table;
    if (h.bitCount <= 8) {
        // Entries beyond 256 are not stored, yet their bytes count below, or the pixels would be
        // read from the wrong place.
        const size_t kept = static_cast<size_t>(std::min<uint64_t>(h.tableEntries, kMaxColorTable));
        for (size_t i = 0; i < kept; ++i) {
            const size_t e = at + i * h.tableEntrySize;
            table.push_back(uint32_t{in.u8(e + 2)} << 16 | uint32_t{in.u8(e + 1)} << 8 | in.u8(e));
        }
    }
    at += static_cast<size_t>(tableBytes);
    // The offset can only move the position forward. One that points into the header or table, or
    // past the end, is ignored.
    if (pixelOffset > at && pixelOffset <= in.length()) at = pixelOffset;
    // Checked before the sizes are multiplied, which keeps the product below far inside 64 bits.
    if (h.width > TDIBSharedImage::kMaxSide || h.height > TDIBSharedImage::kMaxSide) throw DIBError("DIB cannot be made");
    const bool runLength = h.compression == kRle8 || h.compression == kRle4;
    const uint64_t rowBytes = (uint64_t(h.width) * h.bitCount + 31) / 32 * 4;
    // Run-length data has no size that could be predicted from the header, so readRunLength checks
    // as it goes.
    if (!runLength && rowBytes * uint64_t(h.height) > in.length() - at) invalid();  // before making the bitmap
    auto image = std::make_shared<TDIBSharedImage>(static_cast<int32_t>(h.width), static_cast<int32_t>(h.height),
                                                   h.bitCount, h.rgb565);
    // Replaces the standard table that the constructor set.
    if (image->Indexed()) image->SetColorTable(table);
    // The image drops both sides when one is 0, while the header may still give a height;
    // readUncompressed would then loop over rows that do not exist.
    if (image->Width() == 0) return image;
    if (runLength)
        readRunLength(in, at, h, *image);
    else
        readUncompressed(in, at, h, *image);
    return image;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::shared_ptr<TDIBSharedImage> decodePackedDIB(const uint8_t* data, size_t size) {
    return decode(ByteReader(data, size), 0);
}

std::shared_ptr<TDIBSharedImage> decodeBitmapFile(const uint8_t* data, size_t size) {
    // The size is tested first, so that the two letters are not read from data too short to hold
    // them.
    if (size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') invalid();
    const ByteReader file(data, size);
    const uint32_t pixelOffset = file.u32(10);
    // The offset counts from the file's start; a gap after the colour table is allowed.
    const size_t offset = pixelOffset > kFileHeaderSize ? pixelOffset - kFileHeaderSize : 0;
    // What follows the file header is a packed DIB, so the offset was reduced by the same 14
    // bytes.
    return decode(ByteReader(data + kFileHeaderSize, size - kFileHeaderSize), offset);
}

// Writes the long header, uncompressed and bottom-up, whatever form the image was read from. Masks
// are added for 5-6-5 only, because 5-5-5 is what the reader assumes without them.
std::vector<uint8_t> encodePackedDIB(const TDIBSharedImage& image) {
    std::vector<uint8_t> out;
    const int32_t bits = image.BitCount();
    const bool fields = bits == 16 && image.Rgb565();
    const auto& table = image.ColorTable();
    const uint32_t rowBytes = static_cast<uint32_t>((int64_t(image.Width()) * bits + 31) / 32 * 4);
    put32(out, kInfoHeaderSize);
    put32(out, static_cast<uint32_t>(image.Width()));
    put32(out, static_cast<uint32_t>(image.Height()));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, fields ? kBitFields : kRgb);
    put32(out, rowBytes * static_cast<uint32_t>(image.Height()));
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, static_cast<uint32_t>(table.size()));
    put32(out, 0);
    if (fields) {
        put32(out, 0xF800);
        put32(out, 0x7E0);
        put32(out, 0x1F);
    }
    // Low byte first, this gives blue, green, red and a zero byte for each entry.
    for (uint32_t entry : table) put32(out, entry & 0xFFFFFF);
    // The height is written as positive, which means bottom-up, so the last row goes first.
    for (int32_t y = image.Height() - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        if (bits == 24) {
            const uint32_t* row = image.Row(y);
            for (int32_t x = 0; x < image.Width(); ++x) {
                out.push_back(static_cast<uint8_t>(row[x]));
                out.push_back(static_cast<uint8_t>(row[x] >> 8));
                out.push_back(static_cast<uint8_t>(row[x] >> 16));
            }
        } else if (bits == 32) {
            const uint32_t* row = image.Row(y);
            for (int32_t x = 0; x < image.Width(); ++x) put32(out, row[x]);
        } else {
            const uint8_t* row = image.RowBytes(y);
            out.insert(out.end(), row, row + rowBytes);
        }
        // Fills up 24-bit rows, for example from 15 to 16 bytes; rows of the other depths already
        // have their full length.
        out.resize(rowStart + rowBytes, 0);
    }
    return out;
}

std::vector<uint8_t> encodeBitmapFile(const TDIBSharedImage& image) {
    const std::vector<uint8_t> packed = encodePackedDIB(image);
    // Must match the layout written by encodePackedDIB. With 8 bits and 256 entries the pixels
    // start at 14 + 40 + 1024 = 1078.
    const uint32_t pixelStart = kFileHeaderSize + kInfoHeaderSize + (image.BitCount() == 16 && image.Rgb565() ? 12 : 0) +
                                4 * static_cast<uint32_t>(image.ColorTable().size());
    std::vector<uint8_t> out{'B', 'M'};
    put32(out, static_cast<uint32_t>(kFileHeaderSize + packed.size()));
    put32(out, 0);
    put32(out, pixelStart);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

}  // namespace lumbra
