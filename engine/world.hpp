// World: owns the stage's objects and runs the frame loop.
//
// One frame, in this order (World::step):
//   1. input events: pointer press / release, Back key, the other keys (World::keys)
//   2. a drag call for the held pointer
//   3. pending starts
//   4. updates
//   5. due timers and routines
//   6. tweens, then their completions
//   7. end of frame: deferred removals and destroys, then a pending scene load
// Everything runs on one thread. While the world is suspended a step only reads the input, for
// the resume; nothing else happens and the clock stands still.
#pragma once

#include "engine/component.hpp"
#include "engine/materials.hpp"
#include "engine/object.hpp"
#include "engine/platform.hpp"
#include "engine/pointer_router.hpp"
#include "engine/scheduler.hpp"
#include "engine/texts.hpp"
#include "engine/trace.hpp"
#include "engine/tween.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {

class Camera;
struct LayoutPlan;

class World {
  public:
    explicit World(Platform& platform);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Platform& platform() const { return platform_; }
    Audio& audio() const { return platform_.audio(); }
    TweenSystem& tweens() { return tweens_; }
    const TweenSystem& tweens() const { return tweens_; }
    Materials& materials() { return materials_; }
    Trace& trace() { return trace_; }
    const Trace& trace() const { return trace_; }
    Scheduler& scheduler() { return scheduler_; }

    // --- objects -------------------------------------------------------------------------
    Object& create(std::string name, Transform* parent = nullptr);
    // Destroys the object and its children at the end of the frame.
    void destroy(Object& object);
    // The object (a root) survives scene loads.
    void keep_across_loads(Object& object);
    // First active object with exactly this name, in hierarchy order; null if none.
    Object* find(std::string_view name) const;
    Object& require(std::string_view name) const;
    const std::vector<Object*>& roots() const { return roots_; }
    // How many times an object has changed parent: while it stands still, every object keeps the
    // parent it had, so a decision taken from an object's place in the tree may be kept.
    std::uint64_t reparented() const { return reparented_; }
    std::size_t object_count() const { return live_objects_; }
    std::size_t component_count() const;
    void for_each_object(const std::function<void(Object&)>& fn) const;

    // The root and its subtree are drawn in view space (positions relative to the camera's
    // centre), on top of the stage, and take the pointer before it.
    void set_overlay(Object& root) { root.overlay_ = true; }
    // While a modal subtree is set (an ad card covering the game), only it gets input, starts and
    // updates; the rest of the world, its clock, timers, routines and tweens, stands still.
    void set_modal(Object* root) { modal_ = root ? root->ref() : Ref{}; }
    Object* modal() const { return modal_.get(); }
    // The root's subtree plays on while a modal subtree is set: it is no part of the stage that
    // stands still (the keyboard focus, which moves among the modal layer's own buttons).
    void set_above_modal(Object& root) { above_modal_ = root.ref(); }

    // --- by-name calls, timers, routines --------------------------------------------------
    // Calls `method` on every live component of the object that has it; an empty or unknown
    // name calls nothing. Returns whether anything was called.
    bool send(Object& object, const std::string& method);
    // The same with one text argument, for the methods that take one (a button's binding).
    bool send(Object& object, const std::string& method, const std::string& argument);
    // Calls `method` on this one component, if its type has it; returns whether it has.
    bool call(Component& component, const std::string& method);
    bool call(Component& component, const std::string& method, const std::string& argument);
    void invoke(Component& component, const std::string& method, float delay) {
        scheduler_.invoke(component, method, delay);
    }
    void start_routine(Component& component, Routine routine) {
        scheduler_.start(component, std::move(routine));
    }
    std::size_t timer_count() const { return scheduler_.timer_count(); }
    std::size_t routine_count() const { return scheduler_.routine_count(); }

    // Removes the component at the end of the frame; it receives no further calls from now on.
    void remove(Component& component);
    // Runs awake once for a component attached by Object::add_described; a removed one is skipped.
    void wake(Component& component);

    // --- scenes --------------------------------------------------------------------------
    using SceneSource = std::function<void(World&, int build_index)>;
    void set_scene_source(SceneSource source) {
        scene_source_ = std::move(source);
        scene_plans_ = nullptr; // the new source tells its own
    }
    // Loads the scene at the end of the frame.
    void load_scene(int build_index) {
        trace_.event("load").num("index", build_index);
        pending_scene_ = build_index;
    }
    // Loads at once; for start-up and tests.
    void load_scene_now(int build_index);
    // Called at the end of a frame that asked for a scene, before the scene showing goes: the
    // last moment it can be seen as that frame left it.
    void set_scene_leaving(std::function<void()> fn) { scene_leaving_ = std::move(fn); }
    int scene_index() const { return scene_index_; }
    // The layouts of the build table, by build index, as the scene source tells them; empty for
    // a world that loads its layouts by hand.
    const std::vector<std::string>& scene_names() const { return scene_names_; }
    void set_scene_names(std::vector<std::string> layouts) { scene_names_ = std::move(layouts); }
    // The read plan of a build index's layout, as the scene source keeps it: read now, or kept
    // from a read ahead or the load; null for a world that loads its layouts by hand. Throws
    // LayoutError for a broken layout, as its load would.
    using ScenePlans = std::function<std::shared_ptr<const LayoutPlan>(int build_index)>;
    void set_scene_plans(ScenePlans plans) { scene_plans_ = std::move(plans); }
    bool has_scene_plans() const { return static_cast<bool>(scene_plans_); }
    std::shared_ptr<const LayoutPlan> scene_plan(int build_index) const {
        return scene_plans_ ? scene_plans_(build_index) : nullptr;
    }
    // The build index of a layout of the table, or -1.
    int build_index_of(std::string_view layout) const;
    // Where a scene hands over to when its layout names no other: the next entry of the build
    // table, and after the last the first.
    int next_scene_index() const;
    // How many scenes have loaded so far: changes with every load, a reload of the same index too.
    std::uint32_t scene_loads() const { return scene_loads_; }

    // --- time, pointer, keys, random ------------------------------------------------------
    void step(float dt);
    // Put away: the clock, tweens, timers, routines, particles and every sound stop where they
    // are, and input is set aside; resume goes on exactly from there. The platform reports both
    // as input events; calling them again in the same state does nothing.
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }
    double time() const { return time_; }
    // Seconds of every step since the world began, suspended, held by a modal layer or not: the
    // clock of input scripts and recordings.
    double run_time() const { return run_time_; }
    // Called with each input event as it arrives, before the world acts on it (a recording).
    void set_input_listener(std::function<void(const InputEvent&)> fn) { input_listener_ = std::move(fn); }
    // The object a press at this screen point would go to (PointerRouter::press_target), or null.
    Object* object_under(Vec2 screen) const {
        return pointer_.press_target(screen_to_world(screen), modal());
    }
    // Whether a press on the object would go to it (PointerRouter::pressable).
    bool pressable(const Object& o) const { return pointer_.pressable(o, modal()); }
    float delta_time() const { return dt_; }
    // Whether the last step did more than let time pass: it took input, started or removed a
    // component, destroyed an object, ran a timer or a routine, completed a tween or loaded a
    // scene. What another component's update read before that happened is a frame old.
    bool stirred() const { return stirred_; }
    // For how many seconds from now stepping would change nothing but what one step with all
    // that time at once does as well, input aside: until the next timer, routine or tween delay
    // comes due, as long as no tween runs and every update may wait (Component::quiet_for). 0
    // while anything moves, a press is held or something is about to start, load or go;
    // Component::kForever when only input can change anything (the world put away, a card open
    // with nothing moving on it). The frame loop lets the platform sleep that long.
    double quiet_for() const;
    std::uint64_t frame_count() const { return frames_; }

    Camera* main_camera() const;
    Vec3 screen_to_world(Vec2 screen) const;
    Vec2 world_to_screen(Vec3 world) const;
    // The object's point on the stage, an overlay's carried with the main camera (engine::stage_point).
    Vec3 stage_point(const Object& o) const;
    // Half the view's width and height in world units, fitted to the screen as it is now.
    Vec2 view_half() const;
    Vec2 pointer_screen() const { return pointer_.screen(); }
    // A press is held: a finger is down on something that took it.
    bool pointer_held() const { return pointer_.held(); }
    std::size_t fingers_down() const { return pointer_.fingers_down(); }
    std::uint64_t finger_landings() const { return pointer_.landings(); }
    Object* held_object() const { return pointer_.held_object(); }
    // Presses aimed at an object rather than at a point (engine/pointer_router.hpp): the keyboard
    // focus presses with kKeyFinger and lets go with release_aimed.
    void press_aimed(Object& object, int finger) { pointer_.press_aimed(object, finger, modal_.get()); }
    void release_aimed(int finger) {
        pointer_.handle({InputEvent::Kind::PointerUp, {}, finger}, modal_.get());
    }
    void aim_presses(Object* object) { pointer_.aim_presses(object); }
    bool press_was_aimed() const { return pointer_.aimed(); }
    // The Back key was released during this frame.
    bool back_released() const { return back_released_; }
    // The keys and pad buttons pressed and released during this frame (KeyDown and KeyUp
    // events), in the order they came, modal layer or not: the game's focus reads them.
    const std::vector<InputEvent>& keys() const { return keys_; }

    // Every draw of chance the game makes (the gate's order, timed effects) comes from here: a
    // window seeds it afresh at each start, a headless run keeps a seed so that it replays.
    float random01() { return std::uniform_real_distribution<float>(0.f, 1.f)(rng_); }
    void seed(unsigned s) {
        seed_ = s;
        rng_.seed(s);
    }
    unsigned seed_value() const { return seed_; }

    // --- sound switches --------------------------------------------------------------------
    // Off, the music holds where it is in its loop and goes on from there when switched on
    // again; sounds switched off play unheard. Both apply at once and stay through scene loads.
    void set_music_on(bool on);
    void set_sounds_on(bool on) { sounds_on_ = on; }
    bool music_on() const { return music_on_; }
    bool sounds_on() const { return sounds_on_; }

    // --- language --------------------------------------------------------------------------
    const Texts& texts() const { return texts_; }
    void set_texts(Texts texts) { texts_ = std::move(texts); }
    // Speaks `code` from now on: every label with a key takes its words in that language at once,
    // the scene on stage and the layers kept across loads alike. False when there is no such table.
    bool set_language(std::string_view code);
    // Called with the language each time it changes (a window's title follows it).
    void on_language(std::function<void(const Language&)> fn) { language_listener_ = std::move(fn); }

    // --- platform calls, traced ----------------------------------------------------------
    void open_url(const std::string& url);
    void quit();
    bool quit_requested() const { return quit_requested_; }
    void log(std::string_view line) { platform_.log(line); }

    // Runs fn, turning a Missing into a trace line: the step stops, the game goes on.
    template <class F> void guarded(const char* where, F&& fn) {
        try {
            fn();
        } catch (const Missing& m) {
            note_missing(where, m.what());
        }
    }

  private:
    friend class Object;
    friend class Transform;
    friend class PointerRouter;
    friend class Scheduler;

    void register_component(Component& c, bool wake);
    void take_input();
    void handle_input(const Object* modal);
    void run_starts(const Object* modal);
    void end_of_frame();
    // Starts a component out of turn, before its first pointer event.
    void start_now(Component& c);
    // Drops the components marked gone from every list that names them, before they are freed.
    void forget_gone();
    bool in_play(const Component& c, const Object* modal) const;
    // Destroys the objects and their subtrees at once (engine/teardown.cpp).
    void destroy_now(const std::vector<Object*>& objects);
    void note_missing(const char* where, const char* what);
    void set_active_recursive(Object& object, bool was, bool now);

    Platform& platform_;
    TweenSystem tweens_{*this};
    Materials materials_;
    Trace trace_;
    Scheduler scheduler_{*this};
    Texts texts_;
    PointerRouter pointer_{*this};
    std::vector<std::unique_ptr<Object>> objects_; // owned; freed slots are reused
    std::vector<std::uint32_t> free_slots_;
    std::vector<Object*> roots_;
    std::size_t live_objects_ = 0;
    std::uint64_t reparented_ = 0;
    std::vector<Component*> components_; // every attached component, in creation order
    std::vector<Component*> pending_starts_;
    std::vector<Component*> start_batch_, start_waiting_; // run_starts' own, kept for their capacity
    std::vector<Component*> pending_removals_;
    std::vector<Object*> pending_destroys_;
    std::vector<InputEvent> polled_;
    std::vector<InputEvent> events_; // this frame's input, and what was kept while suspended
    std::vector<InputEvent> keys_;
    SceneSource scene_source_;
    std::vector<std::string> scene_names_;
    ScenePlans scene_plans_;
    std::optional<int> pending_scene_;
    int scene_index_ = -1;
    std::uint32_t scene_loads_ = 0;
    double time_ = 0;
    double run_time_ = 0;
    std::function<void(const InputEvent&)> input_listener_;
    std::function<void(const Language&)> language_listener_;
    std::function<void()> scene_leaving_;
    float dt_ = 0;
    std::uint64_t frames_ = 0;
    Ref modal_;
    Ref above_modal_;
    bool back_released_ = false;
    bool quit_requested_ = false;
    bool suspended_ = false;
    bool stirred_ = true;
    std::uint64_t stirs_ = 0; // counted by step() as it goes
    bool music_on_ = true;
    bool sounds_on_ = true;
    static constexpr unsigned kDefaultSeed = 12345;
    unsigned seed_ = kDefaultSeed;
    std::mt19937 rng_{kDefaultSeed};
};

} // namespace engine
