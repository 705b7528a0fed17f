// Device-independent bitmaps: 1, 4, 8, 16, 24 or 32 bits per pixel with a
// colour table, read from and written as packed DIBs and .bmp files. The
// pixels live in a reference-counted shared image, so copying a TDIB shares
// them until one copy changes (copy on write). User-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "palette_manager.h"
#include "lumbra/controls/color.h"
#include "lumbra/controls/geometry.h"
#include "lumbra/controls/graphic.h"
#include "lumbra/controls/pixel_view.h"

namespace lumbra {

using controls::Color;
using controls::ConstPixelView;
using controls::PixelView;
using controls::Rect;

// Raised for bitmaps that cannot be read or made; the message is the text
// shown to the user.
class DIBError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The pixels of one bitmap. Rows are addressed from the top. Indexed and
// 16-bit rows are stored exactly as in a DIB (bytes, rows padded to 32 bits,
// pixels from the most significant bits for depths below 8); 24- and 32-bit
// pixels are 32-bit words 0x00RRGGBB (0xAARRGGBB for 32 bits), so the rows
// of those depths can be drawn into directly.
class TDIBSharedImage {
public:
    // Largest bitmap made: beyond it "DIB cannot be made".
    static constexpr int64_t kMaxPixels = int64_t{1} << 24;
    static constexpr int32_t kMaxSide = 32767;

    // Zeroed pixels; throws DIBError for sizes that cannot be made.
    TDIBSharedImage(int32_t width, int32_t height, int32_t bitCount, bool rgb565);

    // The image with no pixels that every new TDIB starts with.
    static const std::shared_ptr<TDIBSharedImage>& EmptyImage();

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    int32_t BitCount() const { return bitCount; }
    bool Rgb565() const { return rgb565; }
    bool Indexed() const { return bitCount <= 8; }
    bool WordPixels() const { return bitCount >= 24; }
    int32_t RowWords() const { return rowWords; }

    uint8_t* RowBytes(int32_t y) { return reinterpret_cast<uint8_t*>(bits.data() + static_cast<size_t>(y) * rowWords); }
    const uint8_t* RowBytes(int32_t y) const {
        return reinterpret_cast<const uint8_t*>(bits.data() + static_cast<size_t>(y) * rowWords);
    }
    uint32_t* Row(int32_t y) { return bits.data() + static_cast<size_t>(y) * rowWords; }
    const uint32_t* Row(int32_t y) const { return bits.data() + static_cast<size_t>(y) * rowWords; }

    // Colour-table index of an indexed pixel; inside the bitmap only.
    uint32_t Index(int32_t x, int32_t y) const;
    void SetIndex(int32_t x, int32_t y, uint32_t index);
    // The pixel as 0x00RRGGBB (0xAARRGGBB at 32 bits); inside the bitmap only.
    uint32_t Rgb(int32_t x, int32_t y) const;
    // Stores a 0x00RRGGBB colour in a 16-, 24- or 32-bit image.
    void SetRgb(int32_t x, int32_t y, uint32_t rgb);

    // The colour-table entries (0x00RRGGBB), at most 256; empty above 8 bits.
    const std::vector<uint32_t>& ColorTable() const;
    void SetColorTable(const std::vector<uint32_t>& table);

private:
    int32_t width;
    int32_t height;
    int32_t bitCount;
    bool rgb565;
    int32_t rowWords;
    std::vector<uint32_t> bits;
    std::shared_ptr<const TPaletteItem> palette;
};

class TDIB : public controls::Graphic {
public:
    TDIB() = default;
    TDIB(const TDIB& other) : controls::Graphic(), TransparentIndex(other.TransparentIndex), image(other.image) {}
    TDIB& operator=(const TDIB& other) {
        Assign(other);
        return *this;
    }

    // Shares the other bitmap's pixels (and takes its transparent index).
    virtual void Assign(const TDIB& source);

    int32_t Width() const override { return image->Width(); }
    int32_t Height() const override { return image->Height(); }
    bool Empty() const override { return image->Width() == 0 || image->Height() == 0; }
    int32_t BitCount() const { return image->BitCount(); }
    bool Rgb565() const { return image->Rgb565(); }

    // Width, height and depth together; a width or height <= 0 empties the
    // bitmap. The part that old and new sizes share keeps its picture.
    void SetSize(int32_t width, int32_t height, int32_t bitCount);
    void SetWidth(int32_t width) { SetSize(width, Height(), BitCount()); }
    void SetHeight(int32_t height) { SetSize(Width(), height, BitCount()); }
    // Converts the picture to another depth ("Bitcount in invalid (n)" for
    // a depth that does not exist); to an indexed depth it keeps the exact
    // colours when they fit in the table, else takes the nearest ones.
    void SetBitCount(int32_t bitCount);
    // Depth and colour masks: 16 bits take 0x7C00/0x3E0/0x1F or
    // 0xF800/0x7E0/0x1F, the others 0xFF0000/0xFF00/0xFF; anything else
    // raises "PixelFormat in invalid".
    void SetPixelFormat(int32_t bitCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

    // The colour at a column and row; clNone (0x1FFFFFFF) outside.
    Color Pixels(int32_t x, int32_t y) const;
    const std::vector<uint32_t>& ColorTable() const { return image->ColorTable(); }
    void SetColorTable(const std::vector<uint32_t>& table);

    // The pixels to draw into, for 24- and 32-bit bitmaps (an empty view for
    // the other depths). Makes the pixels private to this bitmap first; valid
    // until the bitmap is next resized, converted, loaded or assigned.
    PixelView Canvas();
    // Read-only view of 24- and 32-bit pixels (empty for other depths).
    ConstPixelView View() const;
    const TDIBSharedImage& Image() const { return *image; }
    bool SharesPixelsWith(const TDIB& other) const { return image == other.image; }

    // Where `source` (in bitmap coordinates, cut to the bitmap) lands when it
    // is drawn with its top-left at (x, y): the target pixels it covers, and
    // the step from a target pixel to its bitmap pixel.
    struct Placement {
        Rect target;  // in target coordinates, empty when nothing shows
        int32_t dx;   // bitmap x = target x + dx
        int32_t dy;   // bitmap y = target y + dy
    };
    Placement Place(const PixelView& target, int32_t x, int32_t y, Rect source) const;
    // Draws `source` (in bitmap coordinates) unscaled with its top-left at
    // (x, y), clipped to the target and to the bitmap.
    void Draw(const PixelView& target, int32_t x, int32_t y, Rect source) const;
    void StretchDraw(const PixelView& target, Rect dest) const override;

    // Reading: throws DIBError with the texts "DIB is invalid",
    // "Bitcount in invalid (n)", "PixelFormat in invalid" or "DIB cannot be
    // made"; on failure the bitmap is unchanged. Nothing is read outside
    // [data, data + size).
    void LoadFromPackedDIB(const uint8_t* data, size_t size);
    void LoadFromBitmapFile(const uint8_t* data, size_t size);  // starts with "BM"
    void LoadFromFile(const std::string& path);
    void LoadFromBytes(const uint8_t* data, size_t size) override { LoadFromBitmapFile(data, size); }
    std::vector<uint8_t> SaveToPackedDIB() const;
    std::vector<uint8_t> SaveToBitmapFile() const;
    std::vector<uint8_t> SaveToBytes() const override { return SaveToBitmapFile(); }
    void SaveToFile(const std::string& path) const;

    // The colour index that masked drawing skips (8-bit bitmaps).
    int32_t TransparentIndex = 0;

protected:
    TDIBSharedImage& Writable();
    void ReplaceImage(std::shared_ptr<TDIBSharedImage> replacement);

private:
    std::shared_ptr<TDIBSharedImage> image = TDIBSharedImage::EmptyImage();
};

// The packed-DIB and file forms (used by TDIB; exposed for tests and tools).
std::shared_ptr<TDIBSharedImage> decodePackedDIB(const uint8_t* data, size_t size);
std::shared_ptr<TDIBSharedImage> decodeBitmapFile(const uint8_t* data, size_t size);
std::vector<uint8_t> encodePackedDIB(const TDIBSharedImage& image);
std::vector<uint8_t> encodeBitmapFile(const TDIBSharedImage& image);
// A copy of `source` at another size and depth; the shared part keeps its picture.
std::shared_ptr<TDIBSharedImage> convertImage(const TDIBSharedImage& source, int32_t width, int32_t height,
                                              int32_t bitCount, bool rgb565);

}  // namespace lumbra
