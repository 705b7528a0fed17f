/*
 * Picks the embedded picture table for a display scale, falling back to 100 % for others.
 */
#include "zorvek/resources/editor_pictures.h"

namespace zorvek {

const platform::ResourceTable& editorPictures(platform::UiScale scale) {
    if (scale == platform::kScale150) return editorPicturesAt150();
    if (scale == platform::kScale200) return editorPicturesAt200();
    return editorPictures();
}

}  // namespace zorvek
