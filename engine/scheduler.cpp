#include "engine/scheduler.hpp"

#include "engine/component.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
// Timers and waits come due when the clock reaches them; the tolerance absorbs the rounding of a
// clock that adds up 1/60 s steps, so a 0.2 s wait is exactly 12 frames.
constexpr double kDueSlack = 1e-6;
} // namespace

void Scheduler::invoke(Component& target, std::string method, float delay) {
    timers_.push_back({Handle<Component>(&target), std::move(method), world_.time() + delay, order_++});
}

void Scheduler::start(Component& target, Routine routine, std::string name) {
    if (routine.done()) return;
    auto h = routine.handle();
    routines_.push_back({Handle<Component>(&target), std::move(name), std::move(routine)});
    resume(h);
}

void Scheduler::cancel(const Component& target, std::string_view name) {
    const Handle<Component> who(&target);
    auto match = [&](const Timer& t) { return t.target == who && (name.empty() || t.method == name); };
    std::erase_if(timers_, match);
    for (Timer& t : firing_) // due this frame and not yet called: they stay silent
        if (match(t)) t.target = {};
    std::erase_if(routines_,
                  [&](const Running& r) { return r.target == who && (name.empty() || r.name == name); });
}

bool Scheduler::scheduled(const Component& target, std::string_view name) const {
    const Handle<Component> who(&target);
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.target == who && t.method == name; }) ||
           std::any_of(routines_.begin(), routines_.end(),
                       [&](const Running& r) { return r.target == who && r.name == name; });
}

void Scheduler::resume(Routine::Handle h) {
    auto& promise = h.promise();
    promise.waiting = false;
    h.resume(); // may start routines, so nothing in routines_ is held across this call
    if (promise.waiting) promise.resume_at = world_.time() + promise.pending_wait;
    if (auto error = std::exchange(promise.error, nullptr)) {
        try {
            std::rethrow_exception(error);
        } catch (const Missing& m) {
            world_.note_missing("routine", m.what());
        }
    }
}

void Scheduler::run_due() {
    const double now = world_.time() + kDueSlack;
    // Timers due now, in the order they were set; a timer set by one of them waits for its turn.
    firing_.clear();
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= now) {
            firing_.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(firing_.begin(), firing_.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    ran_ += firing_.size();
    for (std::size_t i = 0; i < firing_.size(); ++i) {
        Component* c = firing_[i].target.get();
        if (c && !c->removed() && c->object().active()) world_.call(*c, firing_[i].method);
    }
    firing_.clear();

    // Routines whose wait has passed. Handles are collected first: resuming may start routines.
    ready_.clear();
    for (auto& r : routines_) {
        const Component* c = r.target.get();
        auto& p = r.routine.handle().promise();
        if (c && !c->removed() && p.waiting && p.resume_at <= now && c->live())
            ready_.push_back(r.routine.handle());
    }
    ran_ += ready_.size();
    for (auto h : ready_) // unless an earlier one has cancelled it
        if (std::any_of(routines_.begin(), routines_.end(),
                        [&](const Running& r) { return r.routine.handle() == h; }))
            resume(h);
    std::erase_if(routines_, [](const Running& r) { return r.routine.done(); });
}

double Scheduler::quiet_for() const {
    double due = std::numeric_limits<double>::infinity();
    for (const Timer& t : timers_) due = std::min(due, t.due);
    for (const Running& r : routines_) {
        const Component* c = r.target.get();
        const auto& p = r.routine.handle().promise();
        if (c && !c->removed() && p.waiting && c->live()) due = std::min(due, p.resume_at);
    }
    return std::max(0.0, due - kDueSlack - world_.time());
}

} // namespace engine
