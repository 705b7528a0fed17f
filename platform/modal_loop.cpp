/*
 * Keeps a list of handlers it does not own and calls them in rounds, with one flag that stops a
 * round from starting inside another and a separate depth count for the loops that are running.
 */
#include "platform/modal_loop.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
// Built on first use, so registering during another source file's static initialisation still
// finds a constructed list.
std::vector<ModalIdleHandler*>& handlers() {
    static std::vector<ModalIdleHandler*> list;
    return list;
}
// A count rather than a flag, so that leaving a nested loop does not end the outer one's state.
int loopDepth = 0;
bool runningHandlers = false;
}  // namespace

void addModalIdleHandler(ModalIdleHandler* handler) {
    auto& list = handlers();
    if (handler && std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

void removeModalIdleHandler(ModalIdleHandler* handler) {
    auto& list = handlers();
    list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

void runModalIdleHandlers() {
    if (runningHandlers) return;
    struct Running {
        Running() { runningHandlers = true; }
        ~Running() { runningHandlers = false; }
    } running;
    // A handler may remove itself or others while the round goes on.
    const std::vector<ModalIdleHandler*> round = handlers();
    // The copy keeps the iteration valid. The lookup in the live list skips handlers removed
    // meanwhile, whose pointers may be dangling, and handlers added now wait for the next round.
    for (ModalIdleHandler* handler : round) {
        const auto& now = handlers();
        if (std::find(now.begin(), now.end(), handler) != now.end()) handler->modalIdle();
    }
}

bool inModalLoop() { return loopDepth > 0; }

ModalLoopScope::ModalLoopScope() { ++loopDepth; }
ModalLoopScope::~ModalLoopScope() { --loopDepth; }

}  // namespace platform
