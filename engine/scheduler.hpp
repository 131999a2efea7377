// Scheduler: timed invocations by name and resumable routines, each kept under its target
// component and a name, so that they can be cancelled and asked after. The world runs what is due
// once a frame, after the updates and before the tweens.
#pragma once

#include "engine/handle.hpp"
#include "engine/routine.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class World;

class Scheduler {
  public:
    explicit Scheduler(World& world) : world_(world) {}

    // Calls `method` by name on the target `delay` seconds from now.
    void invoke(Component& target, std::string method, float delay);
    // Runs the routine at once up to its first wait, as if called; `name` lets it be cancelled.
    void start(Component& target, Routine routine, std::string name = {});

    // Cancels the target's invocations of `name` and its routines of that name; an empty name
    // cancels everything the target has waiting.
    void cancel(const Component& target, std::string_view name = {});
    // Whether the target has an invocation or a running routine of that name.
    bool scheduled(const Component& target, std::string_view name) const;

    std::size_t timer_count() const { return timers_.size(); }
    std::size_t routine_count() const { return routines_.size(); }

    // Calls the invocations due by the world's clock, in the order they were set, then resumes
    // the routines whose wait has passed.
    void run_due();
    // Seconds from now until the next invocation or routine comes due (0 when one is due now);
    // infinity when nothing waits for the clock. A routine of a component out of play waits for
    // it to come back, not for the clock.
    double quiet_for() const;
    // How many invocations and routine resumptions have run so far.
    std::uint64_t ran() const { return ran_; }
    // Drops what waits for components for which `gone` holds; before they are freed.
    template <class Pred> void forget(Pred gone) {
        std::erase_if(timers_, [&](const Timer& t) { return !t.target || gone(t.target.get()); });
        std::erase_if(routines_, [&](const Running& r) { return !r.target || gone(r.target.get()); });
    }
    // Ends every routine, for a world going down.
    void clear() {
        routines_.clear();
        timers_.clear();
    }

  private:
    struct Timer {
        Handle<Component> target;
        std::string method;
        double due;
        std::uint64_t order;
    };
    struct Running {
        Handle<Component> target;
        std::string name;
        Routine routine;
    };
    void resume(Routine::Handle h);

    World& world_;
    std::vector<Timer> timers_;
    // run_due's own, kept for their capacity: the timers it is calling, the routines it resumes
    std::vector<Timer> firing_;
    std::vector<Routine::Handle> ready_;
    std::uint64_t order_ = 0;
    std::uint64_t ran_ = 0;
    std::vector<Running> routines_;
};

} // namespace engine
