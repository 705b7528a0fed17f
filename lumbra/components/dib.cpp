/*
 * Keeps bitmap pixels in shared images and converts, draws, loads and saves them. A TDIB holds one
 * reference-counted image; copying it copies just the pointer, and an edit in place goes through
 * Writable, which separates the pixels first. A change of size, depth or format builds a new image
 * with convertImage and swaps it in through ReplaceImage, as loading does with a decoded one, so
 * an exception on the way leaves the old picture in place. Drawing reads the image through Row or
 * Rgb and writes 0x00RRGGBB words to the target.
 */
#include "lumbra/components/dib.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <unordered_map>

namespace lumbra {
namespace {

bool validBitCount(int32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

[[noreturn]] void invalidBitCount(int32_t bits) {
    throw DIBError("Bitcount in invalid (" + std::to_string(bits) + ")");
}

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 | 7 =
// 255, and 0 stays 0.
uint32_t expand5(uint32_t v) { return v << 3 | v >> 2; }
uint32_t expand6(uint32_t v) { return v << 2 | v >> 4; }

// Tables for bitmaps made or converted without a colour table of their own.
std::vector<uint32_t> standardTable(int32_t bits) {
    if (bits == 1) return {0x000000, 0xFFFFFF};
    if (bits == 4)
        return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // A 6×6×6 colour cube in steps of 51 fills 216 entries; 40 greys from level 6 to level 248
    // complete the 256.
    std::vector<uint32_t> table;
    for (uint32_t r = 0; r < 6; ++r)
        for (uint32_t g = 0; g < 6; ++g)
            for (uint32_t b = 0; b < 6; ++b) table.push_back((r * 51) << 16 | (g * 51) << 8 | (b * 51));
    for (uint32_t i = 1; table.size() < 256; ++i) {
        const uint32_t level = i * 255 / 41;
        table.push_back(level << 16 | level << 8 | level);
    }
    return table;
}

// Smallest squared RGB distance. The strict comparison lets the first of equally near entries win;
// an empty table gives 0.
uint32_t nearestIndex(const std::vector<uint32_t>& table, uint32_t rgb) {
    uint32_t best = 0;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 0; i < table.size(); ++i) {
        const int64_t dr = int64_t(table[i] >> 16 & 0xFF) - int64_t(rgb >> 16 & 0xFF);
        const int64_t dg = int64_t(table[i] >> 8 & 0xFF) - int64_t(rgb >> 8 & 0xFF);
        const int64_t db = int64_t(table[i] & 0xFF) - int64_t(rgb & 0xFF);
        const int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) bestDistance = distance, best = static_cast<uint32_t>(i);
    }
    return best;
}

}  // namespace

// ---- TDIBSharedImage ----

TDIBSharedImage::TDIBSharedImage(int32_t width_, int32_t height_, int32_t bitCount_, bool rgb565_)
    : width(std::max(width_, 0)), height(std::max(height_, 0)), bitCount(bitCount_), rgb565(bitCount_ == 16 && rgb565_) {
    if (!validBitCount(bitCount)) invalidBitCount(bitCount);
    // One empty side empties both, so testing the width alone is enough to recognise an image
    // without pixels.
    if (width == 0 || height == 0) width = height = 0;
    // 4096 × 4096 is exactly 2^24 pixels and still allowed.
    if (width > kMaxSide || height > kMaxSide || int64_t{width} * height > kMaxPixels)
        throw DIBError("DIB cannot be made");
    // From 24 bits up a pixel takes a whole word, even though a stored 24-bit pixel has three
    // bytes. Other rows round up to whole words: 5 pixels of 8 bits are 40 bits, so 2 words.
    rowWords = bitCount >= 24 ? width : (width * bitCount + 31) / 32;
    // A failed allocation is turned into DIBError, so callers have one exception type to handle
    // for sizes that cannot be made.
    try {
        bits.assign(static_cast<size_t>(rowWords) * height, 0);
    } catch (const std::bad_alloc&) {
        throw DIBError("DIB cannot be made");
    }
    if (Indexed()) palette = TPaletteManager::Instance().Acquire(standardTable(bitCount));
}

// The static pointer keeps a reference of its own, so a TDIB holding this image never counts as
// its sole owner and Writable copies it instead of changing it for all. Its depth of 8 is also
// what a new TDIB reports.
const std::shared_ptr<TDIBSharedImage>& TDIBSharedImage::EmptyImage() {
    static const std::shared_ptr<TDIBSharedImage> empty = std::make_shared<TDIBSharedImage>(0, 0, 8, false);
    return empty;
}

uint32_t TDIBSharedImage::Index(int32_t x, int32_t y) const {
    const uint8_t* row = RowBytes(y);
    switch (bitCount) {
        // The leftmost pixel is in the highest bit: x = 3 reads bit 4 of the first byte. At 4 bits
        // an even x is the high half of its byte.
        case 1: return row[x >> 3] >> (7 - (x & 7)) & 1;
        case 4: return row[x >> 1] >> ((x & 1) ? 0 : 4) & 0xF;
        case 8: return row[x];
        default: return 0;
    }
}

// Bits of the index beyond the depth are dropped, and neighbours in the same byte keep their
// values. Depths above 8 ignore the call. The write reaches each TDIB that shares this image, so
// separate the pixels first.
void TDIBSharedImage::SetIndex(int32_t x, int32_t y, uint32_t index) {
    uint8_t* row = RowBytes(y);
    switch (bitCount) {
        case 1: {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = static_cast<uint8_t>((index & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
            break;
        }
        case 4: {
            const int shift = (x & 1) ? 0 : 4;
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0xF << shift)) | (index & 0xF) << shift);
            break;
        }
        case 8: row[x] = static_cast<uint8_t>(index); break;
        default: break;
    }
}

uint32_t TDIBSharedImage::Rgb(int32_t x, int32_t y) const {
    if (bitCount >= 24) return bitCount == 24 ? Row(y)[x] & 0xFFFFFF : Row(y)[x];
    if (bitCount == 16) {
        const uint8_t* p = RowBytes(y) + 2 * x;
        // Put together from bytes, low byte first, so the result does not depend on the byte order
        // of the machine.
        const uint32_t v = p[0] | uint32_t{p[1]} << 8;
        if (rgb565) return expand5(v >> 11 & 31) << 16 | expand6(v >> 5 & 63) << 8 | expand5(v & 31);
        return expand5(v >> 10 & 31) << 16 | expand5(v >> 5 & 31) << 8 | expand5(v & 31);
    }
    const uint32_t index = Index(x, y);
    const auto& table = ColorTable();
    // A table may be shorter than the depth allows; indexes past its end read as black.
    return index < table.size() ? table[index] : 0;
}

// Indexed images ignore the call, since a colour would first have to be matched to a table entry;
// convertImage does that and uses SetIndex.
void TDIBSharedImage::SetRgb(int32_t x, int32_t y, uint32_t rgb) {
    if (bitCount == 24) {
        Row(y)[x] = rgb & 0xFFFFFF;
    } else if (bitCount == 32) {
        Row(y)[x] = rgb;
    } else if (bitCount == 16) {
        const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
        // The low bits of each channel are cut off, not rounded: 0xFF8040 becomes 31, 32, 8 in
        // 5-6-5 form, which is 0xFC08.
        const uint32_t v = rgb565 ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3 : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        uint8_t* p = RowBytes(y) + 2 * x;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
}

// The static empty vector gives depths without a palette something to return by reference.
const std::vector<uint32_t>& TDIBSharedImage::ColorTable() const {
    static const std::vector<uint32_t> none;
    return palette ? palette->Entries : none;
}

// Changes the table only. The pixels keep their indexes and so take on the new colours; entries
// after the 256th are dropped.
void TDIBSharedImage::SetColorTable(const std::vector<uint32_t>& table) {
    if (!Indexed()) return;
    std::vector<uint32_t> entries(table.begin(), table.begin() + std::min<size_t>(table.size(), 256));
    for (uint32_t& e : entries) e &= 0xFFFFFF;
    palette = TPaletteManager::Instance().Acquire(entries);
}

// ---- conversion ----

std::shared_ptr<TDIBSharedImage> convertImage(const TDIBSharedImage& source, int32_t width, int32_t height,
                                              int32_t bitCount, bool rgb565) {
    // The new pixels start at zero, so whatever lies outside the shared area stays black, or index
    // 0 in an indexed image.
    auto result = std::make_shared<TDIBSharedImage>(width, height, bitCount, rgb565);
    const int32_t w = std::min(source.Width(), result->Width());
    const int32_t h = std::min(source.Height(), result->Height());
    const bool sameLayout = source.BitCount() == result->BitCount() && source.Rgb565() == result->Rgb565();
    if (sameLayout) {
        // Indexes are copied together with their table, so duplicate and unused entries survive;
        // matching by colour would merge or lose them.
        if (source.Indexed()) result->SetColorTable(source.ColorTable());
        if (source.WordPixels()) {
            for (int32_t y = 0; y < h; ++y) std::memcpy(result->Row(y), source.Row(y), size_t(w) * 4);
        } else if (source.BitCount() == 16 || source.BitCount() == 8) {
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(result->RowBytes(y), source.RowBytes(y), size_t(w) * (source.BitCount() / 8));
        } else {
            // With 1 or 4 bits the shared width can end inside a byte. Copying whole bytes could
            // carry padding bits into visible pixels when a 3-pixel row grows to 8.
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) result->SetIndex(x, y, source.Index(x, y));
        }
        return result;
    }
    if (!result->Indexed()) {
        // The mask clears the top byte, so a conversion to 32 bits from another depth leaves it
        // zero.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) result->SetRgb(x, y, source.Rgb(x, y) & 0xFFFFFF);
        return result;
    }
    // To an indexed depth: the picture's own colours when they fit, else the
    // nearest of the standard table.
    const size_t capacity = size_t{1} << bitCount;
    // The first pass numbers distinct colours in the order they appear, scanning row by row, and
    // stops at the first one too many, for example the third colour at 1 bit.
    std::vector<uint32_t> table;
    std::unordered_map<uint32_t, uint32_t> indexOf;
    bool fits = true;
    for (int32_t y = 0; y < h && fits; ++y)
        for (int32_t x = 0; x < w && fits; ++x) {
            const uint32_t rgb = source.Rgb(x, y) & 0xFFFFFF;
            if (indexOf.count(rgb)) continue;
            if (table.size() == capacity) {
                fits = false;
                break;
            }
            indexOf[rgb] = static_cast<uint32_t>(table.size());
            table.push_back(rgb);
        }
    // The numbers gathered so far refer to the abandoned table, so they must go before the
    // standard one is used.
    if (!fits) {
        table = standardTable(bitCount);
        indexOf.clear();
    }
    // Happens when the shared area has no pixels, as when an empty bitmap is enlarged.
    if (table.empty()) table = standardTable(bitCount);
    result->SetColorTable(table);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t rgb = source.Rgb(x, y) & 0xFFFFFF;
            auto found = indexOf.find(rgb);
            // The map now serves as a cache: the table is searched once for each distinct colour,
            // not for each pixel.
            if (found == indexOf.end()) found = indexOf.emplace(rgb, nearestIndex(table, rgb)).first;
            result->SetIndex(x, y, found->second);
        }
    return result;
}

// ---- TDIB ----

void TDIB::Assign(const TDIB& source) {
    // Assigning a bitmap to itself does nothing and does not call Changed.
    if (&source == this) return;
    image = source.image;
    TransparentIndex = source.TransparentIndex;
    Changed();
}

// A conversion to the same size and format is a full copy. Call this before changing pixels or
// table in place; it does not call Changed, which is left to the caller.
TDIBSharedImage& TDIB::Writable() {
    if (image.use_count() > 1)
        image = convertImage(*image, image->Width(), image->Height(), image->BitCount(), image->Rgb565());
    return *image;
}

void TDIB::ReplaceImage(std::shared_ptr<TDIBSharedImage> replacement) {
    image = std::move(replacement);
    Changed();
}

void TDIB::SetSize(int32_t width, int32_t height, int32_t bitCount) {
    if (!validBitCount(bitCount)) invalidBitCount(bitCount);
    // Normalised before the comparison, so emptying an empty bitmap of the same depth returns
    // early.
    if (width <= 0 || height <= 0) width = height = 0;
    if (width == Width() && height == Height() && bitCount == BitCount()) return;
    // A 5-6-5 bitmap keeps its form when resized at 16 bits; coming from another depth it becomes
    // 5-5-5.
    ReplaceImage(convertImage(*image, width, height, bitCount, bitCount == 16 && image->Rgb565()));
}

void TDIB::SetBitCount(int32_t bitCount) {
    if (!validBitCount(bitCount)) invalidBitCount(bitCount);
    // A 16-bit bitmap asked for 16 bits stays as it is, 5-6-5 included; a real change to 16 bits
    // gives 5-5-5.
    if (bitCount == BitCount()) return;
    ReplaceImage(convertImage(*image, Width(), Height(), bitCount, false));
}

void TDIB::SetPixelFormat(int32_t bitCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    if (!validBitCount(bitCount)) invalidBitCount(bitCount);
    bool rgb565 = false;
    if (bitCount == 16 && redMask == 0xF800 && greenMask == 0x7E0 && blueMask == 0x1F)
        rgb565 = true;
    else if (bitCount == 16 && !(redMask == 0x7C00 && greenMask == 0x3E0 && blueMask == 0x1F))
        throw DIBError("PixelFormat in invalid");
    else if (bitCount != 16 && !(redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF))
        throw DIBError("PixelFormat in invalid");
    // The depth alone is not enough here, because 5-5-5 and 5-6-5 share it and switching between
    // them needs a conversion.
    if (bitCount == BitCount() && rgb565 == Rgb565()) return;
    ReplaceImage(convertImage(*image, Width(), Height(), bitCount, rgb565));
}

Color TDIB::Pixels(int32_t x, int32_t y) const {
    // Rgb does no bounds check, so the test has to come first; it also catches every position in
    // an empty bitmap.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return controls::clNone;
    return controls::pixelToColor(image->Rgb(x, y));
}

void TDIB::SetColorTable(const std::vector<uint32_t>& table) {
    if (!image->Indexed()) return;
    // Separating first keeps the old colours in bitmaps that shared this image.
    Writable().SetColorTable(table);
    Changed();
}

// Separates the pixels even if nothing is drawn afterwards, and does not call Changed. Take a new
// view after copying this bitmap: an older one still points at the pixels that both then share.
PixelView TDIB::Canvas() {
    if (!image->WordPixels() || Empty()) return PixelView{};
    TDIBSharedImage& own = Writable();
    return PixelView{own.Row(0), own.Width(), own.Height(), own.RowWords()};
}

ConstPixelView TDIB::View() const {
    if (!image->WordPixels() || Empty()) return ConstPixelView{};
    return ConstPixelView{image->Row(0), image->Width(), image->Height(), image->RowWords()};
}

// The cut source starts at (x, y), even when its left or top was cut off. With source columns 10
// to 30 drawn at x = -4, target columns 0 to 16 are covered and dx is 14, so target column 0 shows
// bitmap column 14.
TDIB::Placement TDIB::Place(const PixelView& target, int32_t x, int32_t y, Rect source) const {
    source = platform::intersection(source, Rect{0, 0, Width(), Height()});
    if (source.isEmpty() || target.empty()) return Placement{Rect{}, 0, 0};
    const Rect placed = platform::intersection(Rect::sized(x, y, source.width(), source.height()), target.bounds());
    return Placement{placed, source.left - x, source.top - y};
}

void TDIB::Draw(const PixelView& target, int32_t x, int32_t y, Rect source) const {
    const Placement p = Place(target, x, y, source);
    const TDIBSharedImage& pixels = *image;
    for (int32_t ty = p.target.top; ty < p.target.bottom; ++ty) {
        const int32_t sy = ty + p.dy;
        uint32_t* out = target.row(ty);
        // Word pixels can be copied directly; other depths need Rgb to unpack them or look them
        // up. Both ways clear the top byte and do no blending.
        if (pixels.WordPixels()) {
            const uint32_t* in = pixels.Row(sy);
            for (int32_t tx = p.target.left; tx < p.target.right; ++tx) out[tx] = in[tx + p.dx] & 0xFFFFFF;
        } else {
            for (int32_t tx = p.target.left; tx < p.target.right; ++tx) out[tx] = pixels.Rgb(tx + p.dx, sy) & 0xFFFFFF;
        }
    }
}

void TDIB::StretchDraw(const PixelView& target, Rect dest) const {
    if (Empty() || dest.isEmpty() || target.empty()) return;
    const Rect placed = platform::intersection(dest, target.bounds());
    for (int32_t ty = placed.top; ty < placed.bottom; ++ty) {
        // Measured from the uncut destination, so clipping does not change the scale. A height of
        // 10 stretched to 25 maps offset 24 to row 9, so the result stays inside the bitmap. The
        // 64-bit product prevents overflow.
        const int32_t sy = static_cast<int32_t>(int64_t(ty - dest.top) * Height() / dest.height());
        for (int32_t tx = placed.left; tx < placed.right; ++tx) {
            const int32_t sx = static_cast<int32_t>(int64_t(tx - dest.left) * Width() / dest.width());
            target.row(ty)[tx] = image->Rgb(sx, sy) & 0xFFFFFF;
        }
    }
}

// Decoding finishes before the swap. TransparentIndex is not taken from the data and keeps its
// value.
void TDIB::LoadFromPackedDIB(const uint8_t* data, size_t size) { ReplaceImage(decodePackedDIB(data, size)); }

void TDIB::LoadFromBitmapFile(const uint8_t* data, size_t size) { ReplaceImage(decodeBitmapFile(data, size)); }

void TDIB::LoadFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw DIBError("Cannot open file \"" + path + "\"");
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // yields size 0, which decodeBitmapFile rejects.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LoadFromBitmapFile(bytes.data(), bytes.size());
}

std::vector<uint8_t> TDIB::SaveToPackedDIB() const { return encodePackedDIB(*image); }

std::vector<uint8_t> TDIB::SaveToBitmapFile() const { return encodeBitmapFile(*image); }

void TDIB::SaveToFile(const std::string& path) const {
    // Encoded before the file is opened, because opening truncates it.
    const std::vector<uint8_t> bytes = SaveToBitmapFile();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open shows up here too, since the stream is then already in its failed state.
    if (!file) throw DIBError("Cannot write file \"" + path + "\"");
}

}  // namespace lumbra
