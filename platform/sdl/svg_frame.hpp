// Reframing an SVG: rewrites its root element so that it rasterises to exactly `width` x `height`
// pixels (stretched if those have other proportions than the drawing), of which only the part of
// `part_w` x `part_h` pixels at (`x`, `y`) from the top-left is produced. That lets a large drawing
// be rasterised in tiles, only where it is seen, and a drawing be fitted to its drawn size without
// a second resampling.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdl {

// Empty when the root element is not one this understands (no usable viewBox or size); the
// caller then rasterises the file as it is.
std::optional<std::string> reframe_svg(std::string_view svg, int width, int height, int x, int y, int part_w,
                                       int part_h);

// Whether SDL_image can make a picture of the text at all: an <svg> root with a size the reframe
// understands, or shapes to take a size from. SDL_image leaks what it parsed when it cannot, so
// text that fails this is never handed to it.
bool svg_has_picture(std::string_view svg);

} // namespace sdl
