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
std::unique_ptr<TSynthResModule> sharedModule;
std::atomic<int> modulesMade{0};

void load(TDIBmpList& list, const ImageListPicture& picture) {
    const platform::EmbeddedData* data = pictureResources().data(picture.name);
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

TSynthResModule::TSynthResModule() {
    load(Digits11IL, kDigits11Picture);
    load(BtnIL, kButtonPicture);
    load(BackIL, kBackPicture);
    load(LogoIL, kLogoPicture);
    ++modulesMade;
}

TSynthResModule& TSynthResModule::Shared() {
    std::lock_guard<std::mutex> hold(moduleLock);
    if (!sharedModule) sharedModule = std::make_unique<TSynthResModule>();
    return *sharedModule;
}

TSynthResModule* TSynthResModule::Existing() {
    std::lock_guard<std::mutex> hold(moduleLock);
    return sharedModule.get();
}

int TSynthResModule::Made() { return modulesMade; }

}  // namespace lumbra
