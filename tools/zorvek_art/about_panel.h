// Picture 130: the about panel, shown over the guitar when the logo is clicked.
#pragma once

#include "fonts.h"
#include "raster.h"

#include <string>

namespace art {

// Drawn over the part of the finished face that it covers, so its rounded corners
// show the face around them.
Surface paintAboutPanel(const Fonts& fonts, const Surface& face, const std::string& version);

}  // namespace art
