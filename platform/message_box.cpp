/*
 * Sends each message to the installed presenter, or to a built-in desktop dialog when none is
 * installed. Threads that must not wait go through postMessageBox, which copies the message into
 * one of eight fixed slots. The user-interface thread later empties the slots in
 * showPostedMessageBoxes, sorts what it found and shows it by the direct route. The slots and the
 * installed presenter are the shared state, reached through atomics alone, and idleMessageBoxes
 * must keep being called for open boxes to react.
 */
#include "message_box.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/message_dialog.h"

namespace platform {

namespace {

// One posted message. A poster claims a free slot, fills it and marks it
// ready; the user-interface thread claims a ready slot, copies it out and
// frees it. Only the claims are atomic; each side owns the slot in between.
struct PostedSlot {
    // A slot goes round in this order and back to kFree; a claim succeeds only from kFree or
    // kReady.
    enum State : int { kFree, kFilling, kReady, kTaking };
    // Sizes count the closing zero: 63 bytes of caption and 511 of text remain.
    static constexpr size_t kCaptionSize = 64;
    static constexpr size_t kTextSize = 512;

    std::atomic<int> state{kFree};
    uint64_t sequence = 0;
    MessageIcon icon = MessageIcon::None;
    char caption[kCaptionSize] = {};
    char text[kTextSize] = {};
};
// An atomic that fell back on a hidden lock could make the posting thread wait.
static_assert(std::atomic<int>::is_always_lock_free, "posting must not lock");

constexpr size_t kPostedSlots = 8;
PostedSlot postedSlots[kPostedSlots];
std::atomic<uint64_t> nextSequence{0};

DialogPresenter defaultPresenter;
std::atomic<MessageBoxPresenter*> installedPresenter{nullptr};

// Reads at most capacity − 1 bytes and always ends the copy with a zero; a null source gives an
// empty string.
void copyCut(char* destination, const char* source, size_t capacity) {
    const size_t n = source ? strnlen(source, capacity - 1) : 0;
    std::memcpy(destination, source ? source : "", n);
    destination[n] = 0;
}

}  // namespace

void StderrPresenter::present(const std::string& caption, const std::string& text, MessageIcon) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

MessageBoxPresenter* setMessageBoxPresenter(MessageBoxPresenter* presenter) {
    return installedPresenter.exchange(presenter);
}

void showMessageBox(const std::string& caption, const std::string& text, MessageIcon icon) {
    MessageBoxPresenter* presenter = installedPresenter.load();
    (presenter ? *presenter : defaultPresenter).present(caption, text, icon);
}

void showMessageBox(const std::string& captionAndMessage, MessageIcon icon) {
    // Only the first bar splits: "A|B|C" gives the caption "A" and the text "B|C".
    const size_t bar = captionAndMessage.find('|');
    if (bar == std::string::npos)
        showMessageBox(captionAndMessage, captionAndMessage, icon);
    else
        showMessageBox(captionAndMessage.substr(0, bar), captionAndMessage.substr(bar + 1), icon);
}

bool postMessageBox(const char* caption, const char* text, MessageIcon icon) {
    for (PostedSlot& slot : postedSlots) {
        // Set anew for each slot, because a failed exchange overwrites it with the state found.
        int expected = PostedSlot::kFree;
        if (!slot.state.compare_exchange_strong(expected, PostedSlot::kFilling, std::memory_order_acquire)) continue;
        slot.sequence = nextSequence.fetch_add(1, std::memory_order_relaxed);
        slot.icon = icon;
        copyCut(slot.caption, caption, sizeof slot.caption);
        copyCut(slot.text, text, sizeof slot.text);
        // The release pairs with the acquire of the taking side, which therefore sees the whole
        // message.
        slot.state.store(PostedSlot::kReady, std::memory_order_release);
        return true;
    }
    return false;
}

void showPostedMessageBoxes() {
    struct Taken {
        uint64_t sequence;
        MessageBoxText message;
    };
    // Everything is taken out before the first box is shown, so that a
    // presenter that calls back into idle work never shows one twice.
    std::vector<Taken> taken;
    for (PostedSlot& slot : postedSlots) {
        int expected = PostedSlot::kReady;
        if (!slot.state.compare_exchange_strong(expected, PostedSlot::kTaking, std::memory_order_acquire)) continue;
        // The strings are copied here, before the slot is freed and may be overwritten.
        taken.push_back({slot.sequence, {slot.caption, slot.text, slot.icon}});
        slot.state.store(PostedSlot::kFree, std::memory_order_release);
    }
    // Freed slots are reused, so slot order says nothing about age; the sequence number does.
    std::sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.sequence < b.sequence; });
    for (const Taken& t : taken) showMessageBox(t.message.caption, t.message.text, t.message.icon);
}

bool idleMessageBoxes() {
    MessageBoxPresenter* presenter = installedPresenter.load();
    return (presenter ? *presenter : defaultPresenter).idle();
}

}  // namespace platform
