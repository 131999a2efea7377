// The frame of an SVG: the view box its root element gives (its viewBox, or else its width and
// height), which is what a drawing is stretched to when rasterised at any size, whole or in parts
// (svg_shapes.hpp).
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace sdl {

// The root's view box (x, y, width, height, in the drawing's own units); empty when the root is
// not one this understands (no usable viewBox or size, an empty drawing).
std::optional<std::array<double, 4>> svg_view_box(std::string_view svg);

// Whether the text holds a picture at all: an <svg> root with a size or a view box, or shapes
// to take a size from. Text that fails this is refused before it is parsed (SDL_image, which the
// start-up check asks, leaks what it parsed when it cannot make a picture of it).
bool svg_has_picture(std::string_view svg);

} // namespace sdl
