// ScenesAhead: the scenes that may follow the one playing, as their layouts first show them, so
// that a renderer can make their art before it is asked for. Which scenes: the build table's next
// entry and every layout the playing one names (a finale's home and replay). Each is a stand-in
// world holding only the layout's objects with their sprites, labels (in the language spoken) and
// cameras (load_drawing), never stepped, and its draw list; its sounds, and those of the scene
// just loaded, are handed to the platform's audio to decode ahead (Audio::prepare). Nothing here touches the
// world playing, so a scene plays the same whether its art was ready or not.
#pragma once

#include "engine/draw_list.hpp"
#include "engine/world.hpp"

#include <memory>
#include <vector>

namespace engine {

class ScenesAhead {
  public:
    explicit ScenesAhead(World& world) : world_(world) {}
    ScenesAhead(const ScenesAhead&) = delete;
    ScenesAhead& operator=(const ScenesAhead&) = delete;

    // Once a frame, after the world's step. After a scene load the scenes made for the last one
    // go; from the frame after the load's, one scene that may come next is read and made a frame.
    void update();
    // The draw lists of the scenes made so far, likeliest first; `serial` changes with them.
    const std::vector<const DrawList*>& lists() const { return lists_; }
    std::uint32_t serial() const { return serial_; }
    // The build indices still to be made.
    const std::vector<int>& waiting() const { return waiting_; }

  private:
    struct Scene {
        explicit Scene(Platform& platform) : stage(platform) {}
        World stage;
        DrawList list;
    };
    std::vector<int> targets() const;

    World& world_;
    std::uint32_t loads_ = 0; // World::scene_loads when the scenes were chosen
    std::uint32_t serial_ = 0;
    std::vector<int> waiting_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<const DrawList*> lists_;
};

} // namespace engine
