// One copy of each distinct colour table, shared by every bitmap that uses
// it. User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace lumbra {

struct TPaletteItem {
    std::vector<uint32_t> Entries;  // 0x00RRGGBB
};

class TPaletteManager {
public:
    // The process-wide manager, made on first use.
    static TPaletteManager& Instance();

    // The shared item with exactly these entries, made when none exists.
    std::shared_ptr<const TPaletteItem> Acquire(const std::vector<uint32_t>& entries);
    // Items still used by some bitmap.
    int32_t LiveItems();

private:
    void DropUnused();
    std::vector<std::weak_ptr<const TPaletteItem>> items;
};

}  // namespace lumbra
