/*
 * Runs a periodic callback through the shared TimerTicks and builds on it a timer that serves many
 * subscribers. SetEnabled and SetInterval go through Start and Stop, which hold the id of the
 * running tick, and a tick ends in the virtual Timer. TQuickSharedTimer keeps its subscriptions in
 * an ordered TBufList, switching on with the first and off once none is left.
 */
#include "lumbra/components/quick_timer.h"

namespace lumbra {

// The tick callback captures this, so it must be stopped before the object goes.
TQuickCustomTimer::~TQuickCustomTimer() { Stop(); }

void TQuickCustomTimer::SetInterval(uint32_t ms) {
    if (ms == interval) return;
    interval = ms;
    if (enabled) {
        Stop();
        Start();
    }
}

void TQuickCustomTimer::SetEnabled(bool on) {
    if (on == enabled) return;
    enabled = on;
    if (on)
        Start();
    else
        Stop();
}

void TQuickCustomTimer::Start() {
    ticks = &controls::TimerTicks::shared();
    // NoOverflow is read here, so a change to it counts from the next start.
    id = ticks->start(interval, NoOverflow, [this] { Timer(); });
}

void TQuickCustomTimer::Stop() {
    if (ticks && id) ticks->stop(id);
    ticks = nullptr;
    id = 0;
}

TQuickSharedTimer::TQuickSharedTimer() : subscriptions(sizeof(Subscription), true) {}

bool TQuickSharedTimer::Subscribed(TTimerRoutine routine, const void* object) const {
    for (int32_t i = 0; i < subscriptions.Count(); ++i) {
        const auto* s = static_cast<const Subscription*>(subscriptions.Items(i));
        if (s->routine == routine && s->object == object) return true;
    }
    return false;
}

bool TQuickSharedTimer::Subscribe(TTimerRoutine routine, void* object) {
    if (Subscribed(routine, object)) return false;
    const bool first = subscriptions.Count() == 0;
    *static_cast<Subscription*>(subscriptions.Next()) = Subscription{routine, object};
    if (first) SetEnabled(true);
    // Also false for a further new pair: only the one that starts the timer gets true.
    return first;
}

void TQuickSharedTimer::Unsubscribe(TTimerRoutine routine, void* object) {
    // Backwards, since Delete shifts the later entries down.
    for (int32_t i = subscriptions.Count() - 1; i >= 0; --i) {
        const auto* s = static_cast<const Subscription*>(subscriptions.Items(i));
        if (s->routine == routine && s->object == object) subscriptions.Delete(i);
    }
    if (subscriptions.Count() == 0) SetEnabled(false);
}

void TQuickSharedTimer::UnsubscribeObject(const void* object) {
    for (int32_t i = subscriptions.Count() - 1; i >= 0; --i)
        if (static_cast<const Subscription*>(subscriptions.Items(i))->object == object) subscriptions.Delete(i);
    if (subscriptions.Count() == 0) SetEnabled(false);
}

void TQuickSharedTimer::Timer() {
    // A routine may unsubscribe itself (or others): indices are checked again each time.
    for (int32_t i = subscriptions.Count() - 1; i >= 0; --i) {
        if (i >= subscriptions.Count()) continue;
        // Copied, because the routine may unsubscribe and a new subscription can then reuse this
        // buffer.
        const Subscription s = *static_cast<const Subscription*>(subscriptions.Items(i));
        s.routine(s.object);
    }
}

}  // namespace lumbra
