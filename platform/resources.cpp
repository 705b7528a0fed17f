/*
 * Finds raw data by exact, case-sensitive name in a linear scan; nameless entries are skipped and
 * the first match wins.
 */
#include "platform/resources.h"

#include <cstring>

namespace platform {

const EmbeddedData* ResourceTable::data(const char* name) const {
    if (!name) return nullptr;
    for (int i = 0; i < dataCount_; ++i)
        if (data_[i].name && std::strcmp(data_[i].name, name) == 0) return &data_[i];
    return nullptr;
}

}  // namespace platform
