// Writes the C++ source that embeds the bitmap files in the bridge library.
#pragma once

#include "lumbra/resources/pictures.h"

#include <string>
#include <vector>

namespace lumbra_art {

struct EmbeddedBitmap {
    lumbra::ImageListPicture list;  // at its scale
    std::vector<unsigned char> file;
};

struct ScaledBitmaps {
    platform::UiScale scale;
    std::vector<EmbeddedBitmap> bitmaps;
};

// Writes the tables that lumbra::pictureResources() answers, one for each scale (100 %
// first); throws on failure.
void writeResourceSource(const std::string& path, const std::vector<ScaledBitmaps>& scales);

}  // namespace lumbra_art
