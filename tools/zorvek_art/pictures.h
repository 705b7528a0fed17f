// All seventeen pictures of the guitar editor, numbers 128 to 144.
#pragma once

#include "picture.h"

#include <string>
#include <vector>

namespace art {

// `version` is printed on the about panel.
std::vector<Picture> makeEditorPictures(const std::string& version, UiScale scale);

const Picture& pictureNumber(const std::vector<Picture>& pictures, int number);

}  // namespace art
