// World: object bookkeeping and the frame loop (the order is documented in world.hpp).
#include "engine/world.hpp"

#include "engine/audio_source.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/reflect.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
// The view of a stage without a camera.
constexpr float kDefaultHalfHeight = 3;
} // namespace

// Keeps the stage's objects and components and advances them frame by frame. `step` takes input,
// runs starts, updates, timers and tweens, then lets `end_of_frame` carry out what `destroy` and
// `remove` only queued; a requested scene is loaded last. `objects_` owns the objects, while
// `roots_`, `components_` and the pending lists hold bare pointers, so a removed component must
// leave those lists before it is freed. While a modal object is set, only components that
// `in_play` accepts are started and updated.
World::World(Platform& platform) : platform_(platform) {
    trace_.set_clock(&time_);
}

World::~World() {
    // Timers and routines go first, so none is left to refer to the objects torn down next.
    scheduler_.clear();
    // Teardown works from a copy of the list, so it does not depend on `roots_` staying unchanged
    // as objects go.
    destroy_now(std::vector<Object*>(roots_));
}

// --- objects -------------------------------------------------------------------------------

Object& World::create(std::string name, Transform* parent) {
    std::uint32_t index;
    // The slot freed last is reused first: with free slots {2, 5} the next object gets 5, the one
    // after it 2, and only then does the table grow.
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    objects_[index] = std::make_unique<Object>(*this, std::move(name), index);
    Object& object = *objects_[index];
    ++live_objects_;
    // A new object is listed either under its parent or in `roots_`, not in both, so a walk from
    // the roots meets it once.
    if (parent) {
        object.transform().parent_ = parent;
        parent->children_.push_back(&object.transform());
    } else {
        roots_.push_back(&object);
    }
    return object;
}

// Only marks and queues, so a component may destroy its own object from inside a callback and go
// on running. The flag keeps a second call from queuing the object twice.
void World::destroy(Object& object) {
    if (object.destroying_) return;
    object.destroying_ = true;
    pending_destroys_.push_back(&object);
}

// The mark goes on the topmost ancestor because a scene load looks at roots only; asking for a
// child therefore keeps its whole tree.
void World::keep_across_loads(Object& object) {
    Object* root = &object;
    while (root->transform().parent()) root = &root->transform().parent()->object();
    root->keep_across_loads_ = true;
}

namespace {
// Searches depth first, a parent before its children. An object switched off hides its whole
// subtree, even children that are themselves switched on.
Object* find_in(Object& object, std::string_view name) {
    if (!object.active_self()) return nullptr;
    if (object.name() == name) return &object;
    for (Transform* child : object.transform().children())
        if (Object* hit = find_in(child->object(), name)) return hit;
    return nullptr;
}
} // namespace

Object* World::find(std::string_view name) const {
    for (Object* root : roots_)
        if (Object* hit = find_in(*root, name)) return hit;
    return nullptr;
}

Object& World::require(std::string_view name) const {
    if (Object* o = find(name)) return *o;
    throw Missing("no object named " + std::string(name));
}

std::size_t World::component_count() const {
    return components_.size();
}

// Visits inactive objects too, so callers filter for themselves. The loop runs over `roots_`
// itself, so `fn` must not add or drop a root.
void World::for_each_object(const std::function<void(Object&)>& fn) const {
    std::function<void(Object&)> walk = [&](Object& o) {
        fn(o);
        for (Transform* child : o.transform().children()) walk(child->object());
    };
    for (Object* root : roots_) walk(*root);
}

// The order of registration is the order of updates. Without `wake_now` the component is listed at
// once but must be woken by a later call to `wake`.
void World::register_component(Component& c, bool wake_now) {
    components_.push_back(&c);
    pending_starts_.push_back(&c);
    if (wake_now) wake(c);
}

void World::wake(Component& c) {
    if (c.awake_ || c.removed_) return;
    // Set before the call, so that an `awake` that leads back here does not run a second time.
    c.awake_ = true;
    guarded("awake", [&] { c.awake(); });
}

void World::remove(Component& component) {
    if (component.removed_) return;
    component.removed_ = true;
    pending_removals_.push_back(&component);
}

void World::set_active_recursive(Object& object, bool was, bool now) {
    if (was == now) return;
    std::function<void(Object&)> walk = [&](Object& o) {
        // The starting object is exempt because its own flag may be what has just changed. A child
        // that was off by its own flag stays off whichever way its parent goes, so it hears
        // nothing.
        if (&o != &object && !o.active_self()) return; // its subtree's state does not change
        if (o.doomed_) return;                         // its teardown calls on_disable itself
        for (auto& c : o.components_) {
            // One not yet woken (a layout still being made) hears of the change at its awake.
            if (c->removed_ || !c->enabled_ || !c->awake_) continue;
            if (now)
                guarded("on_enable", [&] { c->on_enable(); });
            else
                guarded("on_disable", [&] { c->on_disable(); });
        }
        for (Transform* child : o.transform().children()) walk(child->object());
    };
    walk(object);
    // A press on an object that has just been switched off, directly or through an ancestor, is
    // let go.
    if (Object* held = pointer_.held_object(); !now && held && !held->active()) pointer_.drop();
}

// --- by-name calls, timers, routines -----------------------------------------------------

namespace {
// Calls `call` on every component of the object that is not removed; whether any had the method.
template <class Call> bool send_to_each(Object& object, const std::string& method, Call call) {
    if (method.empty()) return false;
    bool called = false;
    // Index loop: a call may add components to this object.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        // The call stands left of `||` so that it runs for each component; the other way round,
        // the first success would silence the rest.
        if (!c.removed()) called = call(c) || called;
    }
    return called;
}
} // namespace

bool World::send(Object& object, const std::string& method) {
    return send_to_each(object, method, [&](Component& c) { return call(c, method); });
}

bool World::send(Object& object, const std::string& method, const std::string& argument) {
    return send_to_each(object, method, [&](Component& c) { return call(c, method, argument); });
}

bool World::call(Component& c, const std::string& method) {
    const auto* fn = c.type_info().method(method);
    if (!fn) return false;
    // Traced before the method runs, so calls it makes in turn appear after it in the trace.
    trace_.event("call").str("object", c.object().name()).str("method", method);
    guarded(method.c_str(), [&] { (*fn)(c); });
    return true;
}

bool World::call(Component& c, const std::string& method, const std::string& argument) {
    // Methods with an argument are looked up separately: a name known only without one is not
    // found here, and the result is false.
    const auto* fn = c.type_info().text_method(method);
    if (!fn) return false;
    trace_.event("call").str("object", c.object().name()).str("method", method).str("arg", argument);
    guarded(method.c_str(), [&] { (*fn)(c, argument); });
    return true;
}

// --- scenes ------------------------------------------------------------------------------

void World::load_scene_now(int build_index) {
    // Cleared before the scene is made: a load that fails is not tried again each frame, and a
    // request made during the load survives for a later one.
    pending_scene_.reset();
    if (!scene_source_) throw std::logic_error("the world has no scene source");
    // The new scene is made before the old one goes, so that a scene that cannot be loaded (an
    // index the build table lacks, a broken layout) leaves the current one playing.
    std::vector<Object*> old_scene;
    // Gathered before the source adds its own roots, so the list holds only what is to go.
    for (Object* root : roots_)
        if (!root->keep_across_loads_) old_scene.push_back(root);
    scene_source_(*this, build_index);
    pointer_.drop();
    destroy_now(old_scene);
    scene_index_ = build_index;
    ++scene_loads_;
    trace_.event("scene").num("index", build_index);
    // Objects that remove themselves as they are created (a second music keeper) go at once.
    while (!pending_destroys_.empty() || !pending_removals_.empty()) end_of_frame();
}

// The first match wins when a name is listed twice; -1 means the name is not in the table.
int World::build_index_of(std::string_view layout) const {
    for (std::size_t i = 0; i < scene_names_.size(); ++i)
        if (scene_names_[i] == layout) return static_cast<int>(i);
    return -1;
}

int World::next_scene_index() const {
    const int next = scene_index_ + 1;
    // Wraps after the last scene: with three names, index 1 leads to 2 and 2 leads to 0. With no
    // names there is no known end, so the index just grows.
    return scene_names_.empty() || next < static_cast<int>(scene_names_.size()) ? next : 0;
}

// --- the frame ---------------------------------------------------------------------------

void World::step(float dt) {
    // Must come before the test of `suspended_`, since the resume that ends a suspension arrives
    // through it.
    take_input();
    run_time_ += dt;
    if (suspended_) {
        stirred_ = false;
        return;
    }
    // Read once, so all phases of a frame agree on the modal object even if a callback opens or
    // closes one midway.
    Object* modal = modal_.get();
    dt_ = dt;
    // `time_` stands still under a modal object and while suspended, whereas `run_time_` counts
    // every step.
    if (!modal) time_ += dt;
    ++frames_;
    // The back release and the keys last one frame: they are cleared here, just before
    // `handle_input` fills them again.
    back_released_ = false;
    keys_.clear();
    // A sum of running counters, taken again after the end of the frame; a difference means that
    // something happened in between.
    const std::uint64_t stirs = stirs_ + scheduler_.ran() + tweens_.completed() + scene_loads_;
    handle_input(modal);                                          // 1
    pointer_.drag(modal);                                         // 2
    run_starts(modal);                                            // 3
    // The count is fixed first, so components added by an update wait for the next frame. Removal
    // is only queued during the pass, which keeps the indices in step.
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) { // 4
        Component* c = components_[i];
        if (c->started_ && in_play(*c, modal)) guarded("update", [&] { c->update(dt); });
    }
    if (!modal) {
        scheduler_.run_due(); // 5
        tweens_.update(dt);   // 6
    }
    end_of_frame(); // 7
    stirred_ = pending_scene_ || stirs != stirs_ + scheduler_.ran() + tweens_.completed() + scene_loads_;
    if (pending_scene_) {
        // Copied because `load_scene_now` resets `pending_scene_` before it uses the index.
        const int index = *pending_scene_;
        // Called while the old scene is still whole, and also when the load then fails.
        if (scene_leaving_) scene_leaving_();
        try {
            load_scene_now(index);
        } catch (const std::exception& e) {
            trace_.event("missing").str("in", "load_scene").str("what", e.what());
            log("cannot load build index " + std::to_string(index) + ": " + e.what());
        }
    }
}

double World::quiet_for() const {
    if (suspended_) return Component::kForever; // only the way back can change anything
    // Zero means that the next step has work to do: a scene to load, a pointer held, or something
    // queued to go.
    if (pending_scene_ || pointer_.held() || !pending_removals_.empty() || !pending_destroys_.empty())
        return 0;
    const Object* modal = modal_.get();
    // Held by a modal layer, the stage's clock, timers and tweens stand still.
    double quiet = modal ? Component::kForever : std::min(scheduler_.quiet_for(), tweens_.quiet_for());
    for (const Component* c : pending_starts_)
        if (in_play(*c, modal)) return 0;
    for (const Component* c : components_) {
        if (quiet <= 0) return 0;
        // Only types that update are asked. If the timers are quiet for 2 seconds, the tweens for
        // ever and one component for 0.5, the answer is 0.5.
        if (c->type_info().updates && c->started_ && in_play(*c, modal))
            quiet = std::min(quiet, c->quiet_for());
    }
    return std::max(quiet, 0.0);
}

bool World::in_play(const Component& c, const Object* modal) const {
    // Without a modal object, being live is enough. With one, a live component must also sit in
    // the modal object's tree or in that of `above_modal_`.
    if (!c.live() || !modal || c.object().within(*modal)) return c.live();
    const Object* above = above_modal_.get();
    return above && c.object().within(*above);
}

void World::suspend() {
    if (suspended_) return;
    suspended_ = true;
    trace_.event("suspend");
    audio().pause_all();
}

bool World::set_language(std::string_view code) {
    // Choosing the current language again succeeds without a refresh. A code that `texts_` refuses
    // returns false, and neither the listener nor the texts are touched.
    if (texts_.current().code == code) return true;
    if (!texts_.set(code)) return false;
    trace_.event("language").str("code", code);
    if (language_listener_) language_listener_(texts_.current());
    for_each_object([](Object& o) {
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<Text*>(c.get()); t && !c->removed()) t->refresh();
    });
    return true;
}

void World::set_music_on(bool on) {
    if (music_on_ == on) return;
    music_on_ = on;
    for (Component* c : components_)
        if (auto* source = dynamic_cast<AudioSource*>(c); source && c->live()) source->follow_music_switch();
}

void World::resume() {
    if (!suspended_) return;
    suspended_ = false;
    trace_.event("resume");
    audio().resume_all();
}

// Suspend and resume take effect as they arrive. Put away, the game cancels every finger that
// was down (a piece held then goes back as after an early release: the finger that held it may
// be long gone when the game comes back), and drops the input that arrives while it is away.
// The cancel waits among this frame's input for the resume, as that input does.
void World::take_input() {
    polled_.clear();
    platform_.poll(polled_);
    // If Move, Suspend, Up, Resume and Down arrive in one poll, `events_` receives Move, a cancel
    // for every finger, and Down. The listener still hears all five.
    for (const InputEvent& e : polled_) {
        if (input_listener_) input_listener_(e);
        if (e.kind == InputEvent::Kind::Suspend) {
            if (!suspended_)
                events_.push_back({InputEvent::Kind::PointerCancel, {}, InputEvent::kEveryFinger});
            suspend();
        } else if (e.kind == InputEvent::Kind::Resume) {
            resume();
        } else if (!suspended_) {
            events_.push_back(e);
        } else if (e.kind == InputEvent::Kind::Quit) {
            // Obeyed at once, since a suspended world queues no input; otherwise Quit waits its
            // turn in `handle_input`.
            quit();
        }
    }
}

void World::handle_input(const Object* modal) {
    stirs_ += events_.size();
    for (const InputEvent& e : events_) {
        switch (e.kind) {
        case InputEvent::Kind::PointerDown:
        case InputEvent::Kind::PointerMove:
        case InputEvent::Kind::PointerUp:
        case InputEvent::Kind::PointerCancel:
            pointer_.handle(e, modal);
            break;
        case InputEvent::Kind::BackDown:
            break;
        case InputEvent::Kind::BackUp:
            // Under a modal object the release is swallowed, whereas keys are recorded either way.
            back_released_ = !modal;
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            keys_.push_back(e);
            break;
        case InputEvent::Kind::Quit:
            quit();
            break;
        case InputEvent::Kind::Suspend:
        case InputEvent::Kind::Resume:
            break; // taken as they arrived
        }
    }
    events_.clear();
}

void World::start_now(Component& c) {
    c.started_ = true;
    // Taken off the list before `start` runs. If `run_starts` already has the component in its
    // batch, the `started_` flag makes it skip the component there.
    std::erase(pending_starts_, &c);
    guarded("start", [&] { c.start(); });
}

void World::run_starts(const Object* modal) {
    // Starts may add components; those start in this same pass, before any update. Components
    // waiting for their object to come into play are looked at every frame: the lists keep their
    // capacity, so that costs no allocation.
    while (!pending_starts_.empty()) {
        start_batch_.clear();
        start_waiting_.clear();
        for (Component* c : pending_starts_)
            (in_play(*c, modal) ? start_batch_ : start_waiting_).push_back(c);
        // Those still waiting go back on the list, and new components join them there while the
        // batch runs, so the batch itself does not change under the loop.
        pending_starts_.swap(start_waiting_);
        // Without this the loop would never end while a component waits for its object to come
        // into play.
        if (start_batch_.empty()) break;
        for (Component* c : start_batch_) {
            if (c->started_) continue;
            if (!in_play(*c, modal)) { // switched off by an earlier start: it starts when live again
                pending_starts_.push_back(c);
                continue;
            }
            c->started_ = true;
            ++stirs_;
            guarded("start", [&] { c->start(); });
        }
    }
}

void World::end_of_frame() {
    stirs_ += pending_removals_.size() + pending_destroys_.size();
    // Taken out first, so a `remove` called from the callbacks below lands in a fresh list for the
    // next pass instead of growing the one being walked.
    auto removals = std::move(pending_removals_);
    pending_removals_.clear();
    std::vector<Component*> freed;
    for (Component* c : removals) {
        Object& o = c->object();
        if (o.destroying_) continue; // goes with its object
        // A component that was already off does not hear `on_disable` again, only `on_destroy`.
        if (c->enabled_ && o.active()) guarded("on_disable", [&] { c->on_disable(); });
        guarded("on_destroy", [&] { c->on_destroy(); });
        c->gone_ = true;
        freed.push_back(c);
    }
    if (!freed.empty()) {
        // Must come before the erasing below, because the lists are filtered by reading `gone_`
        // from the components themselves.
        forget_gone();
        for (Component* c : freed)
            std::erase_if(c->object().components_,
                          [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // Taken after the removals, so an object destroyed by one of their callbacks still goes in
    // this pass.
    auto destroys = std::move(pending_destroys_);
    pending_destroys_.clear();
    destroy_now(destroys);
}

// Works only after `gone_` is set and while the marked components are still allocated.
void World::forget_gone() {
    auto gone = [](const Component* c) { return c->gone_; };
    scheduler_.forget(gone);
    std::erase_if(components_, gone);
    std::erase_if(pending_starts_, gone);
    std::erase_if(pending_removals_, gone);
}

// --- camera, platform --------------------------------------------------------------------

Camera* World::main_camera() const {
    // The first enabled camera on an active object, in tree order, is the main one. It is searched
    // for anew on each call, so switching cameras needs no bookkeeping.
    Camera* found = nullptr;
    for_each_object([&](Object& o) {
        if (found || !o.active()) return;
        if (auto* cam = o.get<Camera>(); cam && cam->enabled()) found = cam;
    });
    return found;
}

Vec3 World::stage_point(const Object& o) const {
    return engine::stage_point(o, main_camera());
}

Vec3 World::screen_to_world(Vec2 screen) const {
    if (Camera* cam = main_camera()) return cam->screen_to_world(screen, platform_.screen_size());
    // Without a camera the origin is mid-screen and y points up. On 1920 by 1080 pixels a unit is
    // 1080 / 6 = 180 pixels, so the point (1500, 180) becomes (3, 2, 0).
    const Vec2 size = platform_.screen_size();
    const float unit = pixels_per_unit(kDefaultHalfHeight, size);
    return {(screen.x - size.x / 2) / unit, (size.y / 2 - screen.y) / unit, 0};
}

Vec2 World::world_to_screen(Vec3 world) const {
    if (Camera* cam = main_camera()) return cam->world_to_screen(world, platform_.screen_size());
    // The inverse of `screen_to_world`: on that same screen (3, 2) goes back to (1500, 180). World
    // z plays no part here.
    const Vec2 size = platform_.screen_size();
    const float unit = pixels_per_unit(kDefaultHalfHeight, size);
    return {size.x / 2 + world.x * unit, size.y / 2 - world.y * unit};
}

Vec2 World::view_half() const {
    // Without a camera, a 1024 by 768 screen gives about (5.33, 4): the width of the design frame
    // is kept and the half-height grows from 3.
    const Camera* cam = main_camera();
    return fit_view(cam ? cam->half_height : kDefaultHalfHeight, platform_.screen_size());
}

void World::open_url(const std::string& url) {
    trace_.event("url").str("url", url);
    platform_.open_url(url);
}

void World::quit() {
    trace_.event("quit");
    quit_requested_ = true;
    platform_.quit();
}

// Uses the same event name as a failed scene load, so both kinds of gap show up together in the
// trace.
void World::note_missing(const char* where, const char* what) {
    trace_.event("missing").str("in", where).str("what", what);
}

} // namespace engine
