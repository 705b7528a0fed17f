/*
 * Keeps pointers in one array; slots beyond count are nulled by TQuickList but may hold idle
 * buffers in TBufList. Adding goes through Grow, which calls the virtual SetCapacity, so a
 * TBufList deals with its buffers before the base moves the array. TBufList owns and frees its
 * buffers, while TQuickList never frees what its entries point to.
 */
#include "lumbra/components/quick_list.h"

#include <algorithm>
#include <cstring>

namespace lumbra {

void TCustomQuickList::SetCapacity(int32_t newCapacity) {
    newCapacity = std::max(newCapacity, count);
    if (newCapacity == capacity) return;
    // The trailing () makes new slots null, which Buffer takes as not yet allocated.
    std::unique_ptr<void*[]> grown(new void*[static_cast<size_t>(newCapacity)]());
    std::copy_n(items.get(), std::min(capacity, newCapacity), grown.get());
    items = std::move(grown);
    capacity = newCapacity;
}

void TCustomQuickList::Grow() {
    if (count < capacity) return;
    // Capacity 64 grows to 80, and 80 to 100.
    SetCapacity(capacity + (capacity <= 64 ? 16 : capacity / 4));
}

int32_t TQuickList::Add(void* item) {
    Grow();
    items[count] = item;
    return count++;
}

void TQuickList::Insert(int32_t index, void* item) {
    index = std::clamp(index, 0, count);
    Grow();
    std::move_backward(items.get() + index, items.get() + count, items.get() + count + 1);
    items[index] = item;
    ++count;
}

void TQuickList::Delete(int32_t index) {
    if (index < 0 || index >= count) return;
    std::move(items.get() + index + 1, items.get() + count, items.get() + index);
    items[--count] = nullptr;
}

int32_t TQuickList::IndexOf(const void* item) const {
    for (int32_t i = 0; i < count; ++i)
        if (items[i] == item) return i;
    return -1;
}

int32_t TQuickList::Remove(const void* item) {
    const int32_t index = IndexOf(item);
    // A missing item gives -1, which Delete ignores and the caller gets back.
    Delete(index);
    return index;
}

void TQuickList::Clear() {
    std::fill_n(items.get(), count, nullptr);
    count = 0;
}

TBufList::TBufList(size_t size, bool ordered) : entrySize(std::max<size_t>(size, 1)), keepOrder(ordered) {}

TBufList::~TBufList() {
    // Runs to capacity, as buffers of deleted entries still sit beyond count.
    for (int32_t i = 0; i < capacity; ++i) delete[] static_cast<uint8_t*>(items[i]);
}

void* TBufList::Buffer(int32_t index) {
    if (!items[index]) items[index] = new uint8_t[entrySize]();
    return items[index];
}

void* TBufList::Next() {
    Grow();
    void* buffer = Buffer(count++);
    std::memset(buffer, 0, entrySize);
    return buffer;
}

void TBufList::Delete(int32_t index) {
    if (index < 0 || index >= count) return;
    void* gone = items[index];
    if (keepOrder)
        std::move(items.get() + index + 1, items.get() + count, items.get() + index);
    else
        items[index] = items[count - 1];
    // With A B C D, deleting B leaves A C D when order is kept, else A D C; B's buffer goes to the
    // freed slot for Next to reuse.
    items[--count] = gone;
}

void TBufList::SetCount(int32_t n) {
    n = std::max(n, 0);
    if (n > capacity) SetCapacity(n);
    // Buffers left from earlier entries keep their old bytes here, whereas Next clears them.
    for (int32_t i = count; i < n; ++i) Buffer(i);
    count = n;
}

void TBufList::SetCapacity(int32_t newCapacity) {
    newCapacity = std::max(newCapacity, count);
    for (int32_t i = newCapacity; i < capacity; ++i) {
        delete[] static_cast<uint8_t*>(items[i]);
        items[i] = nullptr;
    }
    TCustomQuickList::SetCapacity(newCapacity);
}

}  // namespace lumbra
