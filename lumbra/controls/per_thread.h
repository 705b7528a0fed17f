// One object for each user-interface thread that asks for it: what the
// controls of one thread share (their timers, the wheel's drag) is theirs
// alone, so editors open on several such threads never touch each other's.
// Made on a thread's first use and kept until the library is unloaded. Any
// thread; each one gets its own.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace controls {

template <class T>
class PerThread {
public:
    // This thread's object, made with `make()` the first time.
    template <class Make>
    T& get(Make make) {
        std::lock_guard<std::mutex> hold(lock);
        std::unique_ptr<T>& slot = objects[std::this_thread::get_id()];
        if (!slot) slot = make();
        return *slot;
    }
    // This thread's object, or none when it has not made one.
    T* find() {
        std::lock_guard<std::mutex> hold(lock);
        const auto found = objects.find(std::this_thread::get_id());
        return found == objects.end() ? nullptr : found->second.get();
    }

private:
    std::mutex lock;
    std::map<std::thread::id, std::unique_ptr<T>> objects;
};

}  // namespace controls
