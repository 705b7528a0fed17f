/*
 * Hands out shared colour tables while holding only weak references, so a table dies with its last
 * user and its expired entry is swept on the next call.
 */
#include "lumbra/components/palette_manager.h"

#include <algorithm>

namespace lumbra {

TPaletteManager& TPaletteManager::Instance() {
    static TPaletteManager manager;
    return manager;
}

void TPaletteManager::DropUnused() {
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto& item) { return item.expired(); }),
                items.end());
}

std::shared_ptr<const TPaletteItem> TPaletteManager::Acquire(const std::vector<uint32_t>& entries) {
    DropUnused();
    // Whole tables are compared in turn, so the same colours in another order make a separate
    // item.
    for (const auto& weak : items)
        if (auto item = weak.lock(); item && item->Entries == entries) return item;
    auto item = std::make_shared<const TPaletteItem>(TPaletteItem{entries});
    items.push_back(item);
    return item;
}

int32_t TPaletteManager::LiveItems() {
    DropUnused();
    return static_cast<int32_t>(items.size());
}

}  // namespace lumbra
