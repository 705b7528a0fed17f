// The guitar editor's seventeen pictures, numbers 128 to 144, embedded in the library at
// 100, 150 and 200 %. They are drawn at build time by tools/zorvek_art, which writes the
// tables' sources; the larger sizes are packed and unpacked when an editor at that size
// loads them (platform/packed_picture.h). The tables are constant data: either thread may
// look a picture up.
#pragma once

#include "platform/resources.h"
#include "platform/ui_scale.h"

namespace zorvek {

constexpr int kFirstEditorPicture = 128;
constexpr int kEditorPictureCount = 17;

// At 100 %.
const platform::ResourceTable& editorPictures();
// At the given scale.
const platform::ResourceTable& editorPictures(platform::UiScale scale);

// The generated tables at the larger scales.
const platform::ResourceTable& editorPicturesAt150();
const platform::ResourceTable& editorPicturesAt200();

}  // namespace zorvek
