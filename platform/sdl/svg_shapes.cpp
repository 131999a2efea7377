// nanosvg built as SDL_image builds it (the same functions from SDL's library), so a drawing
// rasterised here has the pixels SDL_image would give it; and the parse and the rasterising
// taken apart, so the shapes of one parse serve every size and part.
#include "platform/sdl/svg_shapes.hpp"

#include "platform/sdl/svg_frame.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL2/SDL_stdinc.h>

#define free SDL_free
#define malloc SDL_malloc
#undef memcpy
#define memcpy SDL_memcpy
#undef memset
#define memset SDL_memset
#define qsort SDL_qsort
#define realloc SDL_realloc
#define sscanf SDL_sscanf
#undef strchr
#define strchr SDL_strchr
#undef strcmp
#define strcmp SDL_strcmp
#undef strncmp
#define strncmp SDL_strncmp
#undef strncpy
#define strncpy SDL_strlcpy
#define strlen SDL_strlen
#define strstr SDL_strstr
#define strtol SDL_strtol
#define strtoll SDL_strtoll
#define acosf SDL_acosf
#define atan2f SDL_atan2f
#define cosf SDL_cosf
#define ceilf SDL_ceilf
#define fabs SDL_fabs
#define fabsf SDL_fabsf
#define floorf SDL_floorf
#define fmodf SDL_fmodf
#define pow SDL_pow
#define sinf SDL_sinf
#define sqrt SDL_sqrt
#define sqrtf SDL_sqrtf
#define tanf SDL_tanf
#define roundf SDL_roundf
#undef HAVE_STDIO_H

#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include <nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvgrast.h>

#undef free
#undef malloc
#undef memcpy
#undef memset
#undef qsort
#undef realloc
#undef sscanf
#undef strchr
#undef strcmp
#undef strncmp
#undef strncpy
#undef strlen
#undef strstr
#undef strtol
#undef strtoll
#undef acosf
#undef atan2f
#undef cosf
#undef ceilf
#undef fabs
#undef fabsf
#undef floorf
#undef fmodf
#undef pow
#undef sinf
#undef sqrt
#undef sqrtf
#undef tanf
#undef roundf

namespace sdl {

struct SvgShapes::View {
    float min_x, min_y, width, height;
    int align_x, align_y, align_type;
    float image_w, image_h; // the root's width and height; 0 where it gives none
};

namespace {

// A copy of the shapes for one rasterisation to place: its shapes, paths, points and gradients
// each in one block (rather than nanosvg's allocation apiece), linked as nanosvg links them.
struct Placed {
    explicit Placed(const NSVGimage& from);
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;
    NSVGimage image{};
    std::vector<NSVGshape> shapes;
    std::vector<NSVGpath> paths;
    std::vector<float> points;
    std::unique_ptr<NSVGgradient[]> gradients; // each of a size of its own, in NSVGgradient steps
};

bool has_gradient(const NSVGpaint& paint) {
    return paint.type == NSVG_PAINT_LINEAR_GRADIENT || paint.type == NSVG_PAINT_RADIAL_GRADIENT;
}

// NSVGgradient steps a gradient of `stops` takes.
std::size_t gradient_steps(int stops) {
    const std::size_t bytes =
        sizeof(NSVGgradient) + sizeof(NSVGgradientStop) * static_cast<std::size_t>(stops - 1);
    return (bytes + sizeof(NSVGgradient) - 1) / sizeof(NSVGgradient);
}

Placed::Placed(const NSVGimage& from) : image(from) {
    std::size_t n_shapes = 0, n_paths = 0, n_points = 0, n_steps = 0;
    for (const NSVGshape* s = from.shapes; s; s = s->next) {
        ++n_shapes;
        for (const NSVGpath* p = s->paths; p; p = p->next) {
            ++n_paths;
            n_points += 2 * static_cast<std::size_t>(p->npts);
        }
        for (const NSVGpaint* paint : {&s->fill, &s->stroke})
            if (has_gradient(*paint)) n_steps += gradient_steps(paint->gradient->nstops);
    }
    shapes.reserve(n_shapes);
    paths.reserve(n_paths);
    points.reserve(n_points);
    gradients = std::make_unique<NSVGgradient[]>(n_steps);
    std::size_t step = 0;
    NSVGshape** next_shape = &image.shapes;
    for (const NSVGshape* s = from.shapes; s; s = s->next) {
        NSVGshape& shape = shapes.emplace_back(*s);
        *next_shape = &shape;
        next_shape = &shape.next;
        for (NSVGpaint* paint : {&shape.fill, &shape.stroke})
            if (has_gradient(*paint)) {
                const std::size_t steps = gradient_steps(paint->gradient->nstops);
                std::memcpy(&gradients[step], paint->gradient,
                            sizeof(NSVGgradient) + sizeof(NSVGgradientStop) *
                                                       static_cast<std::size_t>(paint->gradient->nstops - 1));
                paint->gradient = &gradients[step];
                step += steps;
            }
        NSVGpath** next_path = &shape.paths;
        for (const NSVGpath* p = s->paths; p; p = p->next) {
            NSVGpath& path = paths.emplace_back(*p);
            const std::size_t at = points.size();
            points.insert(points.end(), p->pts, p->pts + 2 * static_cast<std::ptrdiff_t>(p->npts));
            path.pts = points.data() + at;
            *next_path = &path;
            next_path = &path.next;
        }
        *next_path = nullptr;
    }
    *next_shape = nullptr;
}

std::size_t bytes_of(const NSVGimage& image) {
    std::size_t n = sizeof(NSVGimage);
    for (const NSVGshape* s = image.shapes; s; s = s->next) {
        n += sizeof(NSVGshape);
        for (const NSVGpath* p = s->paths; p; p = p->next)
            n += sizeof(NSVGpath) + sizeof(float) * 2 * static_cast<std::size_t>(p->npts);
    }
    return n;
}

// Places the shapes as nanosvg places them at the end of a parse whose root gave `view`: the
// view box stretched or fitted to the root's size, in pixels.
void place(NSVGimage* image, const SvgShapes::View& view) {
    const auto parser = std::make_unique<NSVGparser>(); // all zero, as nanosvg makes it
    parser->image = image;
    parser->viewMinx = view.min_x;
    parser->viewMiny = view.min_y;
    parser->viewWidth = view.width;
    parser->viewHeight = view.height;
    parser->alignX = view.align_x;
    parser->alignY = view.align_y;
    parser->alignType = view.align_type;
    image->width = view.image_w;
    image->height = view.image_h;
    nsvg__scaleToViewbox(parser.get(), "px");
}

// A number as a root element would give it and nanosvg would read it.
float as_read(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    char number[64];
    nsvg__parseNumber(text, number, sizeof number);
    return static_cast<float>(nsvg__atof(number));
}

// Drops the shapes that cannot reach into the `w` x `h` pixels the rasteriser fills (the shapes
// drawn at `scale`): they would leave every pixel as it is.
void cull(NSVGimage* image, float scale, int w, int h) {
    NSVGshape** link = &image->shapes;
    while (NSVGshape* s = *link) {
        // A stroke reaches past the outline by half its width, further at a mitred corner; a
        // pixel of margin for the rounding of the outline's points.
        const float reach =
            s->stroke.type != NSVG_PAINT_NONE ? s->strokeWidth * 0.5f * std::max(s->miterLimit, 1.5f) : 0.f;
        const float x0 = (s->bounds[0] - reach) * scale - 2, y0 = (s->bounds[1] - reach) * scale - 2;
        const float x1 = (s->bounds[2] + reach) * scale + 2, y1 = (s->bounds[3] + reach) * scale + 2;
        const bool outside = x1 < 0 || y1 < 0 || x0 > static_cast<float>(w) || y0 > static_cast<float>(h);
        if (!outside || std::isnan(x0 + y0 + x1 + y1)) {
            link = &s->next;
            continue;
        }
        *link = s->next;
    }
}

// nanosvg writes R, G, B, A bytes; the textures take ARGB8888.
void to_argb(std::uint32_t* pixels, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = row + x * 4;
            const std::uint32_t argb = static_cast<std::uint32_t>(p[3]) << 24 |
                                       static_cast<std::uint32_t>(p[0]) << 16 |
                                       static_cast<std::uint32_t>(p[1]) << 8 | p[2];
            std::memcpy(row + x * 4, &argb, 4);
        }
    }
}

void draw(NSVGimage* image, float scale, int w, int h, std::uint32_t* pixels, int pitch) {
    cull(image, scale, w, h);
    NSVGrasterizer* rasteriser = nsvgCreateRasterizer();
    if (rasteriser) {
        nsvgRasterize(rasteriser, image, 0, 0, scale, reinterpret_cast<unsigned char*>(pixels), w, h, pitch);
        nsvgDeleteRasterizer(rasteriser);
    } else {
        for (int y = 0; y < h; ++y)
            std::memset(reinterpret_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch, 0,
                        static_cast<std::size_t>(w) * 4);
    }
    to_argb(pixels, w, h, pitch);
}

} // namespace

std::unique_ptr<SvgShapes> SvgShapes::parse(std::string_view text) {
    if (!svg_has_picture(text)) return nullptr;
    std::string input(text); // nanosvg reads text it may write into, ending in a zero
    NSVGparser* parser = nsvg__createParser();
    if (!parser) return nullptr;
    parser->dpi = 96.0f;
    nsvg__parseXML(input.data(), nsvg__startElement, nsvg__endElement, nsvg__content, parser);
    std::unique_ptr<SvgShapes> shapes(new SvgShapes);
    shapes->view_ = std::make_unique<View>(
        View{parser->viewMinx, parser->viewMiny, parser->viewWidth, parser->viewHeight, parser->alignX,
             parser->alignY, parser->alignType, parser->image->width, parser->image->height});
    shapes->image_ = parser->image;
    parser->image = nullptr;
    nsvg__deleteParser(parser);
    shapes->bytes_ = bytes_of(*shapes->image_);
    shapes->box_ = svg_view_box(text);
    if (!shapes->box_) {
        // Its own size, which nanosvg may take from the shapes' bounds.
        Placed placed(*shapes->image_);
        place(&placed.image, *shapes->view_);
        shapes->own_w_ = placed.image.width;
        shapes->own_h_ = placed.image.height;
        if (!(shapes->own_w_ > 0) || !(shapes->own_h_ > 0)) return nullptr;
    }
    return shapes;
}

SvgShapes::~SvgShapes() {
    nsvgDelete(image_);
}

bool SvgShapes::rasterise(int width, int height, Part part, std::uint32_t* pixels, int pitch) const {
    if (!box_ || width <= 0 || height <= 0 || part.w <= 0 || part.h <= 0 || part.x < 0 || part.y < 0 ||
        part.x + part.w > width || part.y + part.h > height)
        return false;
    // The view box narrowed to the part and stretched to its pixels.
    const std::array<double, 4>& box = *box_;
    const double unit_x = box[2] / width, unit_y = box[3] / height;
    View view{as_read(box[0] + part.x * unit_x),
              as_read(box[1] + part.y * unit_y),
              as_read(part.w * unit_x),
              as_read(part.h * unit_y),
              view_->align_x,
              view_->align_y,
              NSVG_ALIGN_NONE,
              static_cast<float>(part.w),
              static_cast<float>(part.h)};
    Placed placed(*image_);
    place(&placed.image, view);
    draw(&placed.image, 1.0f, part.w, part.h, pixels, pitch);
    return true;
}

std::array<int, 2> SvgShapes::own_size(int width) const {
    const float scale = static_cast<float>(width) / own_w_;
    return {static_cast<int>(std::ceil(own_w_ * scale)), static_cast<int>(std::ceil(own_h_ * scale))};
}

void SvgShapes::rasterise_own(int width, std::uint32_t* pixels, int pitch) const {
    const auto [w, h] = own_size(width);
    Placed placed(*image_);
    place(&placed.image, *view_);
    draw(&placed.image, static_cast<float>(width) / own_w_, w, h, pixels, pitch);
}

const SvgShapes* SvgDrawing::shapes() const {
    std::call_once(parsed_, [this] { shapes_ = SvgShapes::parse({file_->data(), file_->size()}); });
    return shapes_.get();
}

} // namespace sdl
