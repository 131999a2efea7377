// DrawList: what one frame shows, sorted back to front, handed to the platform's renderer.
#pragma once

#include "engine/math.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class World;
class Text;
struct Language;

struct DrawItem {
    enum class Kind { Sprite, Text } kind = Kind::Sprite;
    const std::string* image = nullptr; // Sprite: art path under assets/art
    const Text* label = nullptr;        // Text: the label, its box and how it fits
    const Language* language = nullptr; // Text: the language it is in (its letters' face, direction)
    Vec2 position;                      // world position of the pivot
    float rotation = 0;                 // degrees about z, counter-clockwise
    Vec2 size;                          // world units after scale; negative mirrors
    // The largest size its scale tween (or a particle's fading) takes it through, its own size
    // where it is scaled to nothing and waits to open; 0: `size`.
    Vec2 reach;
    Vec2 pivot{0.5f, 0.5f}; // 0..1 from the bottom-left of the drawing
    Vec2 uv_offset;         // material texture offset (scrolling)
    Color tint;
    int order = 0;
};

struct DrawList {
    Vec2 camera;           // world point at the centre of the view
    float half_height = 3; // of the design frame; the renderer fits it to its screen
    Color clear{0.55f, 0.8f, 0.95f, 1};
    std::uint32_t scene_loads = 0; // World::scene_loads: a new value is a new scene's first frame
    std::vector<DrawItem> items;
    // Sprites and labels not shown now (switched off, or transparent), where they would be: art
    // a renderer may prepare in a quiet frame, so that it costs nothing the frame it appears.
    std::vector<DrawItem> hidden;
    // The scenes that may come next, as their layouts first show them (FrameLoop::prepare_ahead):
    // art a renderer may make ahead, so that their first frames find it ready. `ahead_serial`
    // changes whenever they do.
    std::vector<const DrawList*> ahead;
    std::uint32_t ahead_serial = 0;
};

// Collects the active sprites, labels and particles of the world, sorted by sorting order; equal
// orders keep hierarchy order.
void build_draw_list(const World& world, DrawList& out);

} // namespace engine
