// Pictures that controls draw, and the table of picture classes by file
// extension and clipboard format, through which a picture file is loaded
// without its caller knowing the class. User-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry.h"
#include "pixel_view.h"

namespace controls {

class Graphic {
public:
    virtual ~Graphic() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual bool Empty() const = 0;
    // The picture in its file form; throws std::runtime_error with the
    // format's own message when the bytes are not such a picture.
    virtual void LoadFromBytes(const uint8_t* data, size_t size) = 0;
    virtual std::vector<uint8_t> SaveToBytes() const = 0;
    // Scaled to fill `dest` (clipped to the target).
    virtual void StretchDraw(const PixelView& target, Rect dest) const = 0;

    // Called after every change of the picture.
    std::function<void()> OnChange;

protected:
    void Changed() {
        if (OnChange) OnChange();
    }
};

using GraphicFactory = std::unique_ptr<Graphic> (*)();

struct GraphicFormat {
    std::string extension;    // lower case, without the dot
    std::string description;
    int32_t clipboardFormat;  // 0 for none
    GraphicFactory create;
};

// Registers a class; a later registration of the same extension wins.
void registerGraphicFormat(const GraphicFormat& format);
// Removes every registration of the factory.
void unregisterGraphicFormat(GraphicFactory create);
const GraphicFormat* findGraphicFormat(const std::string& extension);
const GraphicFormat* findGraphicClipboardFormat(int32_t clipboardFormat);

// Loads a picture file by its extension (case-insensitive). Throws
// std::runtime_error when no class is registered for it, the file cannot be
// read, or its class rejects the contents.
std::unique_ptr<Graphic> loadPictureFile(const std::string& path);

}  // namespace controls
