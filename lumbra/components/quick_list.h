// Growable arrays of pointers: plain pointers (TQuickList), or owned buffers
// of one fixed size that are kept for reuse when entries go (TBufList). The
// shared timers keep their subscriptions in a TBufList; TQuickList is the
// family's plain list, part of the components' interface though the bridge's
// strip needs none. User-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumbra {

class TCustomQuickList {
public:
    TCustomQuickList() = default;
    virtual ~TCustomQuickList() = default;
    TCustomQuickList(const TCustomQuickList&) = delete;
    TCustomQuickList& operator=(const TCustomQuickList&) = delete;

    int32_t Count() const { return count; }
    int32_t Capacity() const { return capacity; }
    virtual void SetCapacity(int32_t newCapacity);

protected:
    void* Get(int32_t i) const { return items[i]; }
    void Put(int32_t i, void* item) { items[i] = item; }
    // Makes room for one more entry: by 16 while the capacity is at most 64,
    // by a quarter beyond that.
    void Grow();
    void SetCountOnly(int32_t n) { count = n; }

    std::unique_ptr<void*[]> items;
    int32_t count = 0;
    int32_t capacity = 0;
};

class TQuickList : public TCustomQuickList {
public:
    int32_t Add(void* item);
    void Insert(int32_t index, void* item);
    void Delete(int32_t index);
    int32_t IndexOf(const void* item) const;
    int32_t Remove(const void* item);
    void Clear();
    void* Items(int32_t index) const { return Get(index); }
};

class TBufList : public TCustomQuickList {
public:
    // keepOrder: deleting an entry shifts the later ones down; else the last one takes its place.
    TBufList(size_t entrySize, bool keepOrder);
    ~TBufList() override;

    // The next entry, with the buffer already allocated at that place or a new (zeroed) one.
    void* Next();
    // Entry `index` leaves; its buffer is kept behind the last used entry.
    void Delete(int32_t index);
    // Allocates the buffers still missing.
    void SetCount(int32_t n);
    // Shrinking frees the buffers beyond the new capacity.
    void SetCapacity(int32_t newCapacity) override;
    void* Items(int32_t index) const { return Get(index); }
    size_t EntrySize() const { return entrySize; }

private:
    void* Buffer(int32_t index);
    const size_t entrySize;
    const bool keepOrder;
};

}  // namespace lumbra
