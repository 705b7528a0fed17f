// Writes the C++ source that embeds the bitmap files in the bridge library.
#pragma once

#include "lumbra/resources/pictures.h"

#include <string>
#include <vector>

namespace lumbra_art {

struct EmbeddedBitmap {
    lumbra::ImageListPicture list;
    std::vector<unsigned char> file;
};

// Writes the table that lumbra::pictureResources() answers; throws on failure.
void writeResourceSource(const std::string& path, const std::vector<EmbeddedBitmap>& bitmaps);

}  // namespace lumbra_art
