// Timers for the controls: a periodic tick counted by the timer thread and
// run on the user-interface thread at the next idle (controls::TimerTicks).
// TQuickSharedTimer calls a list of subscribed routines on every tick and
// runs only while it has subscriptions. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>

#include "lumbra/controls/timer_ticks.h"
#include "quick_list.h"

namespace lumbra {

class TQuickCustomTimer {
public:
    TQuickCustomTimer() = default;
    virtual ~TQuickCustomTimer();
    TQuickCustomTimer(const TQuickCustomTimer&) = delete;
    TQuickCustomTimer& operator=(const TQuickCustomTimer&) = delete;

    uint32_t Interval() const { return interval; }
    // Restarts a running timer.
    void SetInterval(uint32_t ms);
    // Kept for the forms that set it; the timer thread is exact to the millisecond.
    uint32_t Resolution = 25;
    // Queues a tick only while none of this timer waits to run.
    bool NoOverflow = false;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);

protected:
    // One tick, on the user-interface thread.
    virtual void Timer() {}

private:
    void Start();
    void Stop();
    uint32_t interval = 100;
    bool enabled = false;
    controls::TimerTicks::TimerId id = 0;
    controls::TimerTicks* ticks = nullptr;
};

class TQuickTimer : public TQuickCustomTimer {
public:
    std::function<void()> OnTimer;

protected:
    void Timer() override {
        if (OnTimer) OnTimer();
    }
};

class TQuickSharedTimer : public TQuickCustomTimer {
public:
    using TTimerRoutine = void (*)(void* object);

    TQuickSharedTimer();
    // False when the pair is subscribed already; true when it is the
    // timer's first subscription (the timer then starts).
    bool Subscribe(TTimerRoutine routine, void* object);
    void Unsubscribe(TTimerRoutine routine, void* object);
    void UnsubscribeObject(const void* object);
    int32_t Subscriptions() const { return subscriptions.Count(); }
    bool Subscribed(TTimerRoutine routine, const void* object) const;

protected:
    // Calls the subscriptions from the last one added to the first.
    void Timer() override;

private:
    struct Subscription {
        TTimerRoutine routine;
        void* object;
    };
    TBufList subscriptions;
};

}  // namespace lumbra
