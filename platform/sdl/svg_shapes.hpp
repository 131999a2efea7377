// SvgShapes: a drawing parsed once into its shapes (nanosvg, third_party/nanosvg), from which it is
// rasterised at any size, whole or a part at a time, without reading its text again. A part is
// rasterised from the shapes that reach into it only, and its pixels are those of the drawing with
// its root's view box (svg_frame.hpp) narrowed to the part.
//
// Rasterising reads the shapes and changes nothing in them, so one drawing may be rasterised on
// several threads at once. SvgDrawing holds a drawing's file and parses it the first time any
// thread asks for its shapes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

struct NSVGimage;

namespace sdl {

class SvgShapes {
  public:
    // Null when the text holds no picture: no root or shapes to take a size from.
    static std::unique_ptr<SvgShapes> parse(std::string_view text);
    ~SvgShapes();
    SvgShapes(const SvgShapes&) = delete;
    SvgShapes& operator=(const SvgShapes&) = delete;

    struct Part {
        int x, y, w, h;
    };
    // The part of the drawing stretched to `width` x `height` pixels, as ARGB8888 into `pixels`
    // (part.w x part.h of them, `pitch` bytes a row). False when the drawing has no view box or the
    // part does not lie within those pixels.
    bool rasterise(int width, int height, Part part, std::uint32_t* pixels, int pitch) const;
    bool framed() const { return box_.has_value(); }

    // Without a view box: the drawing at its own proportions, `width` pixels wide.
    std::array<int, 2> own_size(int width) const;
    void rasterise_own(int width, std::uint32_t* pixels, int pitch) const;

    // What the parsed shapes take in memory, roughly.
    std::size_t bytes() const { return bytes_; }

    struct View; // the root's view as nanosvg read it

  private:
    SvgShapes() = default;
    NSVGimage* image_ = nullptr;
    std::unique_ptr<View> view_;
    std::optional<std::array<double, 4>> box_;
    float own_w_ = 0, own_h_ = 0;
    std::size_t bytes_ = 0;
};

// A drawing's file and, from the first time they are asked for, its shapes: shared by the work
// that rasterises it, on any thread. The shapes go with the last holder.
class SvgDrawing {
  public:
    explicit SvgDrawing(std::shared_ptr<const std::vector<char>> file) : file_(std::move(file)) {}
    // Parsed by the first caller, the others waiting for it; null when the file holds no picture.
    const SvgShapes* shapes() const;
    const std::vector<char>& file() const { return *file_; }

  private:
    std::shared_ptr<const std::vector<char>> file_;
    mutable std::once_flag parsed_;
    mutable std::unique_ptr<SvgShapes> shapes_;
};

} // namespace sdl
