/*
 * Runs periodic timers in two halves joined by a queue of timer numbers. The timer thread, or
 * advance() when there is none, compares the schedules with the clock and queues what is due;
 * drain() takes the queue and runs the routines on its caller's thread. Schedules, queue and clock
 * are shared under the lock, while the routines are touched only by start, stop, running and
 * drain, which therefore belong on one thread.
 */
#include "lumbra/controls/timer_ticks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

#include "lumbra/controls/per_thread.h"

namespace controls {
namespace {

std::atomic<TimerTicks*> testTicks{nullptr};

}  // namespace

TimerTicks::TimerTicks(bool withThread) : ownThread(withThread) {}

TimerTicks::~TimerTicks() {
    {
        // Set under the lock, so the thread cannot miss the wake-up between testing `quitting` and
        // starting to wait.
        std::lock_guard<std::mutex> guard(lock);
        quitting = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

TimerTicks& TimerTicks::shared() {
    if (TimerTicks* chosen = testTicks.load()) return *chosen;
    // Each user-interface thread drains its own ticks at its own idle calls.
    static PerThread<TimerTicks> ticks;
    return ticks.get([] { return std::make_unique<TimerTicks>(true); });
}

void TimerTicks::useForTests(TimerTicks* ticks) { testTicks.store(ticks); }

// Takes no lock itself: callers already hold the mutex, which is not recursive.
uint64_t TimerTicks::clockNow() const {
    if (!ownThread) return manualTime;
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

uint64_t TimerTicks::now() const {
    std::lock_guard<std::mutex> guard(lock);
    return clockNow();
}

TimerTicks::TimerId TimerTicks::start(uint32_t interval, bool noOverflow, std::function<void()> onTick) {
    interval = std::max<uint32_t>(interval, 1);
    const TimerId id = nextId++;
    routines[id] = std::move(onTick);
    {
        std::lock_guard<std::mutex> guard(lock);
        schedules[id] = Schedule{interval, noOverflow, false, clockNow() + interval};
        // The thread starts with the first timer; later ones only wake it, so that it works out
        // the nearest due time again.
        if (ownThread && !thread.joinable()) thread = std::thread([this] { threadLoop(); });
    }
    wake.notify_all();
    return id;
}

void TimerTicks::stop(TimerId id) {
    routines.erase(id);
    std::lock_guard<std::mutex> guard(lock);
    schedules.erase(id);
    queue.erase(std::remove(queue.begin(), queue.end(), id), queue.end());
}

void TimerTicks::queueDueTicks(uint64_t time) {
    for (auto& [id, schedule] : schedules) {
        while (schedule.due <= time) {
            if (!schedule.noOverflow || !schedule.waiting) {
                queue.push_back(id);
                schedule.waiting = true;
            }
            // Stepping from the old due time rather than from now keeps the period from drifting.
            // A tick dropped by noOverflow still moves it on.
            schedule.due += schedule.interval;
        }
    }
}

void TimerTicks::advance(uint32_t milliseconds) {
    std::lock_guard<std::mutex> guard(lock);
    // One millisecond at a time, so that ticks of different timers queue in time order.
    const uint64_t end = manualTime + milliseconds;
    // With timers of 2 and 3 ms, advancing by 6 queues them as 2, 3, 2, then both at 6; a single
    // jump would queue all of one timer's ticks first.
    while (manualTime < end) {
        ++manualTime;
        queueDueTicks(manualTime);
    }
}

size_t TimerTicks::pending() const {
    std::lock_guard<std::mutex> guard(lock);
    return queue.size();
}

void TimerTicks::threadLoop() {
    std::unique_lock<std::mutex> guard(lock);
    while (!quitting) {
        uint64_t next = UINT64_MAX;
        for (const auto& entry : schedules) next = std::min(next, entry.second.due);
        const uint64_t time = clockNow();
        if (next <= time) {
            // A thread that fell far behind (a suspended machine) catches up by
            // one tick, not by a burst of them.
            for (auto& entry : schedules)
                if (entry.second.due + 4 * uint64_t{entry.second.interval} < time)
                    entry.second.due = time - (time - entry.second.due) % entry.second.interval;
            queueDueTicks(time);
            continue;
        }
        if (next == UINT64_MAX)
            wake.wait(guard);
        else
            wake.wait_for(guard, std::chrono::milliseconds(next - time));
    }
}

int TimerTicks::drain() {
    std::deque<TimerId> batch;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Swapping the queue out lets the routines run without the lock, so they can call start or
        // stop, and leaves newly queued ticks for the next drain.
        batch.swap(queue);
        for (TimerId id : batch)
            if (auto found = schedules.find(id); found != schedules.end()) found->second.waiting = false;
    }
    int ran = 0;
    for (TimerId id : batch) {
        // A routine may stop its own timer or another one: those ticks are dropped.
        const auto found = routines.find(id);
        if (found == routines.end()) continue;
        // A copy, because a routine that stops its own timer erases the stored one while it is
        // still running.
        const std::function<void()> routine = found->second;
        if (routine) routine();
        ++ran;
    }
    return ran;
}

}  // namespace controls
