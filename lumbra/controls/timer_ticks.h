// Periodic timers whose ticks are counted by a timer thread and run on the
// user-interface thread. The thread only queues timer numbers; whoever owns
// the user-interface thread drains the queue when the host gives it idle time
// (or while it runs a modal loop), and only then do the timers' routines run.
// A TimerTicks made without a thread is driven by advance(): tests move its
// clock by hand and see exactly the ticks the thread would have queued.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace controls {

class TimerTicks {
public:
    using TimerId = uint32_t;

    // With a thread of its own (real time), or without one (advance() moves the clock).
    explicit TimerTicks(bool ownThread);
    ~TimerTicks();
    TimerTicks(const TimerTicks&) = delete;
    TimerTicks& operator=(const TimerTicks&) = delete;

    // The ticks every control of the calling user-interface thread uses (each
    // such thread has its own, with a timer thread of its own), unless a test
    // chose another with useForTests. User-interface thread.
    static TimerTicks& shared();
    static void useForTests(TimerTicks* ticks);

    // User-interface thread. A timer ticks every `interval` ms (at least 1)
    // from now on; with noOverflow a tick is queued only when none of this
    // timer waits in the queue. `onTick` runs from drain().
    TimerId start(uint32_t interval, bool noOverflow, std::function<void()> onTick);
    // Stops the timer and takes its waiting ticks out of the queue.
    void stop(TimerId id);
    bool running(TimerId id) const { return routines.count(id) != 0; }

    // User-interface thread: runs the ticks queued so far, oldest first. A tick
    // queued while they run waits for the next drain. Returns how many ran.
    int drain();

    // Tests (no thread): moves the clock forward, queueing every tick that falls due.
    void advance(uint32_t milliseconds);
    uint64_t now() const;
    // Ticks waiting in the queue (any thread).
    size_t pending() const;

private:
    struct Schedule {
        uint32_t interval;
        bool noOverflow;
        bool waiting;  // a tick of this timer is in the queue
        uint64_t due;
    };
    void queueDueTicks(uint64_t time);  // with the lock held
    void threadLoop();
    uint64_t clockNow() const;

    const bool ownThread;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::map<TimerId, Schedule> schedules;  // shared with the thread, under the lock
    std::deque<TimerId> queue;              // under the lock
    uint64_t manualTime = 0;
    bool quitting = false;
    std::thread thread;

    // User-interface thread only.
    std::map<TimerId, std::function<void()>> routines;
    TimerId nextId = 1;
};

}  // namespace controls
