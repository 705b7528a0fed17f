#include "synth_res_module.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "lumbra/resources/pictures.h"

namespace lumbra {

namespace {

// Freed with the library's other data when the library is unloaded. Made
// once, under the lock, for the editors of every user-interface thread.
std::mutex moduleLock;
std::unique_ptr<TSynthResModule> sharedModules[platform::kUiScales.size()];
std::atomic<int> modulesMade{0};

std::size_t slotOf(platform::UiScale scale) { return std::size_t(scale.halves() - 2); }

void load(TDIBmpList& list, const ImageListPicture& list100, platform::UiScale scale) {
    const ImageListPicture picture = atScale(list100, scale);
    const platform::EmbeddedData* data = pictureResources(scale).data(picture.name);
    if (!data) return;
    try {
        TDIBmp strip;
        strip.LoadFromBitmapFile(data->bytes, data->size);
        strip.SetILCount(picture.glyphCount);
        list.SetGlyph(strip);
    } catch (const DIBError&) {
        // A picture the build embedded wrongly leaves its list empty: the
        // controls that use it draw nothing rather than take the host down.
    }
}

}  // namespace

TSynthResModule::TSynthResModule(platform::UiScale size) : scale(size) {
    load(Digits11IL, kDigits11Picture, scale);
    load(BtnIL, kButtonPicture, scale);
    load(BackIL, kBackPicture, scale);
    load(LogoIL, kLogoPicture, scale);
    ++modulesMade;
}

TSynthResModule& TSynthResModule::Shared(platform::UiScale scale) {
    std::lock_guard<std::mutex> hold(moduleLock);
    std::unique_ptr<TSynthResModule>& module = sharedModules[slotOf(scale)];
    if (!module) module = std::make_unique<TSynthResModule>(scale);
    return *module;
}

TSynthResModule* TSynthResModule::Existing() {
    std::lock_guard<std::mutex> hold(moduleLock);
    return sharedModules[slotOf(platform::kScale100)].get();
}

int TSynthResModule::Made() { return modulesMade; }

}  // namespace lumbra
