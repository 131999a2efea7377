// Scene layouts: the JSON files that say what a scene holds. A layout is checked whole before
// anything of it is made, so a broken one leaves the world as it was and starts nothing.
//
// The format:
//   {"objects": [object, ...]}                       no other top-level key
//   object:    {"name": "chr",                        required, not empty
//               "active": true,                       default true
//               "position": [x, y, z],                local, default [0, 0, 0]
//               "rotation": [x, y, z],                local Euler degrees, default [0, 0, 0]
//               "scale": [x, y, z],                   local, default [1, 1, 1]
//               "components": [{"type": "Sprite", field: value, ...}, ...],
//               "children": [object, ...]}
//   field values by kind: Bool true/false; Int a whole number; Float any number; Text a string;
//   Vec2 [x, y]; Vec3 [x, y, z]; Color [r, g, b, a], each 0..1 (alpha is never implied);
//   Object the name of an object of this layout that no other object of it bears, "" or null for
//   none; Enum the value's name; Strings an array of strings. Fields left out keep their default.
//   A button's "method" must be a by-name method of a component on its "target" (empty: the
//   button's own object) in this layout.
//
// A layout may instead name a base layout in its own folder and list only how it differs:
//   {"base": "scene1a.json",                             a layout of objects, without a base
//    "change": {"chr": {"position": [-7, 0, 0],          objects by their name in the base: keys
//                       "components": {"Sprite": {"pivot": [0.5, 0]}}}},   replaced, and fields of
//                                                        the one component of that type ("type"
//                                                        gives it another)
//    "remove": ["next"],                                 with their children
//    "add": [{"after": "t4", "objects": [object, ...]}]} or "before", "into" (its last children),
//                                                        or neither (the end of the top level)
// The result is read as the one layout it makes, with the same checks; a problem names the
// place of the differences it comes from, or "file: base: /pointer" for a part of the base.
//
// Objects are made in file order, each parent before its children; then every component is
// added with all its fields set, references included; then all of them wake in that same order.
#pragma once

#include "engine/build_table.hpp"
#include "engine/layout_error.hpp"
#include "engine/layout_reader.hpp"
#include "engine/world.hpp"

#include <string>
#include <string_view>

namespace engine {

// Reads, checks and instantiates the layout in the file; throws LayoutError, creating nothing.
void load_layout(World& world, const std::string& path);
// The same from text; `name` stands for the file in messages.
void load_layout_text(World& world, std::string_view json, const std::string& name);
// Makes a plan read before (read_layout) real, as load_layout does.
void load_plan(World& world, const LayoutPlan& plan);
// Makes only what the plan draws: its objects with their sprites, labels and cameras, nothing of
// the game's own, none of them awake but the sprites and labels. A stand-in for a scene yet to be
// loaded, which does nothing and is never stepped.
void load_drawing(World& world, const LayoutPlan& plan);
// Checks only; creates nothing. The game's component types must be registered first.
void check_layout(const std::string& path);
void check_layout_text(std::string_view json, const std::string& name);

} // namespace engine
