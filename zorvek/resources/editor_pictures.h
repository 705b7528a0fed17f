// The guitar editor's seventeen pictures, numbers 128 to 144, embedded in the library.
// They are drawn at build time by tools/zorvek_art, which writes the table's source.
// The table is constant data: either thread may look a picture up.
#pragma once

#include "platform/resources.h"

namespace zorvek {

constexpr int kFirstEditorPicture = 128;
constexpr int kEditorPictureCount = 17;

const platform::ResourceTable& editorPictures();

}  // namespace zorvek
