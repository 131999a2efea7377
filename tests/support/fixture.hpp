// The headless test fixture: a world on the recording platform, stepped at a fixed 1/60 s through
// the game's own frame loop, with a child's hands (press, drag, release, tap, Back) and the real
// scene layouts.
#pragma once

#include "engine/build_table.hpp"
#include "engine/frame_loop.hpp"
#include "engine/world.hpp"
#include "platform/headless/headless.hpp"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

inline constexpr float kStep = headless::kFixedStep;

class Fixture {
  public:
    Fixture();

    headless::Platform platform;
    engine::World world{platform};
    engine::FrameLoop loop{world}; // each step is one of its frames, drawn as the game draws it

    // The layouts of the build table the fixture plays, in build order: the shipped one, or the
    // one use_scenes() names.
    const std::vector<std::string>& scenes() const { return table_.layouts(); }
    // The build index of the layout in that table; fails the test (and throws engine::Missing)
    // when it is not there.
    int index_of(const std::string& layout) const;
    // Loads the scene of that layout at once, as the game does, first load or not.
    void load_scene(const std::string& layout);
    void load_scene(int) = delete; // by name: an index moves when a scene is put before it
    // The layout the table plays after this one when it names no other: the next entry, and
    // after the last the first.
    std::string after(const std::string& layout) const;
    // The layout of the scene showing ("" before the first).
    std::string scene() const;
    // Plays the build table in another folder of layouts (a copy of the shipped one, changed).
    void use_scenes(const std::string& dir);
    // Loads a small layout given as JSON text.
    void load_layout(const std::string& json);

    void step();
    void run_for(double seconds);
    // Steps until pred() holds or max_seconds pass; returns whether it held.
    bool run_until(const std::function<bool()>& pred, double max_seconds);

    // The pointer, in world points or on named objects; each press, move and release is a frame.
    void press_at(engine::Vec3 world_point);
    void press(const std::string& name);
    void move_to(engine::Vec3 world_point);
    void drag_to(engine::Vec3 world_point, double seconds);
    void drag_to(const std::string& name, double seconds);
    void release();
    void tap(const std::string& name);
    void back_key();
    // A touch by a finger of its own (ids from 1; the calls above are the mouse), pushed without
    // stepping, so that several fingers can land in one frame; the next step() delivers them.
    void touch(engine::InputEvent::Kind kind, engine::Vec3 world_point, int finger);

    // The object by name; fails the test (and throws engine::Missing) when it is not there.
    engine::Object& obj(const std::string& name);
    engine::Vec3 pos(const std::string& name) { return obj(name).transform().position(); }
    // Where the object is on the stage: for an overlay object (an ad card's close button), its
    // view-space position carried to where the camera looks. Presses by name aim here.
    engine::Vec3 stage_pos(const std::string& name) { return world.stage_point(obj(name)); }
    double time() const { return world.time(); }
    // Whether the object carries a live drag-and-drop piece.
    bool draggable(const std::string& name);
    // How many trace lines contain the text.
    long traced(const std::string& text) const;
    // How many times the scene of the layout was asked to load.
    long loads(const std::string& layout) const;
    // The store links opened so far, shown on a local card or handed to the platform: the trace's
    // url lines.
    std::vector<std::string> links() const;

  private:
    engine::BuildTable table_;

    void push(engine::InputEvent::Kind kind, engine::Vec3 world_point);
};

} // namespace testing_support
