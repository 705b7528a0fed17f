#include "zorvek/editor/guitar_editor.h"

#include <new>

#include "vst/audio_effect.h"
#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/picture.h"

namespace zorvek {

namespace {
static_assert(kParameterCount <= 32, "one bit of pendingMask per parameter");
}  // namespace

GuitarEditor::GuitarEditor(vst::AudioEffectX* owningInstrument, GuitarEditorHandler& owner,
                           const platform::ResourceTable& pictureTable)
    : WindowedEditor(owningInstrument), handler(owner), resources(pictureTable) {
    rect = {0, 0, int16_t(layout::kEditorHeight), int16_t(layout::kEditorWidth)};
}

GuitarEditor::~GuitarEditor() { close(); }

Picture* GuitarEditor::getPicture(int number) const {
    const int slot = number - layout::kFirstPicture;
    return slot >= 0 && slot < layout::kPictureCount ? pictures[std::size_t(slot)] : nullptr;
}

void GuitarEditor::loadPictures() {
    for (int i = 0; i < layout::kPictureCount; ++i) {
        Picture* picture = new (std::nothrow) Picture(resources, layout::kFirstPicture + i);
        if (picture) picture->setTransparentColour(platform::kMagenta);
        pictures[std::size_t(i)] = picture;
    }
}

void GuitarEditor::releasePictures() {
    for (Picture*& picture : pictures) {
        if (picture) picture->release();
        picture = nullptr;
    }
}

bool GuitarEditor::open(void* window) {
    if (frame) close();  // a host that opens twice gets one window
    interfaceThread.store(std::this_thread::get_id());
    pendingMask.store(0);
    acceptingValues.store(true);

    loadPictures();
    Picture* face = getPicture(layout::kFacePicture);
    faceWidth = face ? face->getWidth() : 0;
    faceHeight = face ? face->getHeight() : 0;
    if (faceHeight > 0) rect.bottom = int16_t(faceHeight);

    WindowedEditor::open(window);
    const Rect whole{0, 0, layout::kEditorWidth, layout::kEditorHeight};
    frame = new (std::nothrow) EditorFrame(whole, reinterpret_cast<platform::NativeWindow>(window), this);
    if (!frame) {
        releasePictures();
        acceptingValues.store(false);
        return false;
    }
    frame->setBackgroundPicture(face);
    frame->setClickArea(whole);
    buildWidgets();
    opened = true;
    return true;
}

void GuitarEditor::buildWidgets() {}

void GuitarEditor::close() {
    acceptingValues.store(false);
    if (!frame) return;
    opened = false;
    if (Widget* focus = frame->getFocusWidget()) focus->dropFocus(0);
    destroyFrame();
    releasePictures();
    pendingMask.store(0);
    systemWindow = nullptr;
}

void GuitarEditor::idle() {
    if (!inIdle) showPendingParameters();
    WindowedEditor::idle();
}

int32_t GuitarEditor::onKeyDown(vst::VstKeyCode& key) { return handler.programKey(key.virt); }

void GuitarEditor::setParameter(int index, float value) {
    if (index < 0 || index >= kParameterCount) return;
    if (std::this_thread::get_id() == interfaceThread.load(std::memory_order_relaxed)) {
        if (frame && opened) showParameter(index, value);
        return;
    }
    if (!acceptingValues.load(std::memory_order_relaxed)) return;
    pendingValues[std::size_t(index)].store(value, std::memory_order_relaxed);
    pendingMask.fetch_or(std::uint32_t(1) << index, std::memory_order_release);
}

void GuitarEditor::showPendingParameters() {
    std::uint32_t pending = pendingMask.exchange(0, std::memory_order_acquire);
    if (!frame || !opened) return;
    for (int index = 0; pending != 0; ++index, pending >>= 1)
        if (pending & 1) showParameter(index, pendingValues[std::size_t(index)].load(std::memory_order_relaxed));
}

void GuitarEditor::showParameter(int, float) {}

void GuitarEditor::controlChanged(Widget*) {}

}  // namespace zorvek
