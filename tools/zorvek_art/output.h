// Writing the pictures: as the C++ resource table that the plug-in compiles in, and as PNG
// files for people to look at.
#pragma once

#include "picture.h"
#include "raster.h"

#include <string>
#include <vector>

namespace art {

// Writes the table atomically (a temporary file renamed into place); false on failure.
bool writeResourceSource(const std::vector<Picture>& pictures, const std::string& path);
// The same for the pictures drawn at 150 or 200 %, packed (platform/packed_picture.h).
bool writePackedResourceSource(const std::vector<Picture>& pictures, UiScale scale, const std::string& path);

bool writePng(const Picture& picture, const std::string& path);
bool writePng(const Surface& surface, const std::string& path);

}  // namespace art
