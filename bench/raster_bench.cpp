// Rasterising the art from its parsed shapes (svg_shapes.hpp), on one thread.
//  - SvgParse/FILE: parsing the drawing's text into shapes, once a drawing.
//  - SvgTile/FILE: one 256 x 256 tile of the drawing drawn 1080 pixels high, from its shapes.
//  - SvgRun/FILE: a run of tiles the width of a 1920 x 1080 screen and a tile high, as a pan's
//    strip is made.
//  - SvgWhole/FILE: the whole drawing at 1080 pixels high.
// A tile once took a parse and a rasterisation of every shape; now it is SvgTile alone, for every
// tile of the drawing after its first.
#include "platform/sdl/svg_shapes.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kDrawings = {"street_bg.svg", "park_bg.svg", "menu_bg.svg", "chr.svg"};

std::string read(const std::string& name) {
    std::ifstream in(std::string(STORYGAME_ASSETS) + "/art/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Drawing {
    std::unique_ptr<sdl::SvgShapes> shapes;
    int width = 0, height = 1080;
};

Drawing parsed(benchmark::State& state) {
    const std::string name = kDrawings[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(name);
    Drawing d{sdl::SvgShapes::parse(read(name))};
    if (!d.shapes || !d.shapes->framed()) {
        state.SkipWithError("cannot parse the drawing");
        return d;
    }
    // The drawing's own proportions, 1080 pixels high.
    const std::string text = read(name);
    const auto w = text.find("width=\""), h = text.find("height=\"");
    d.width = static_cast<int>(1080.0 * std::stod(text.substr(w + 7)) / std::stod(text.substr(h + 8)));
    return d;
}

void SvgParse(benchmark::State& state) {
    const std::string text = read(kDrawings[static_cast<std::size_t>(state.range(0))]);
    state.SetLabel(kDrawings[static_cast<std::size_t>(state.range(0))]);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto shapes = sdl::SvgShapes::parse(text);
        bytes = shapes ? shapes->bytes() : 0;
        benchmark::DoNotOptimize(shapes);
    }
    state.counters["shape_bytes"] = static_cast<double>(bytes);
}

void rasterise(benchmark::State& state, int part_w, int part_h, bool whole) {
    const Drawing d = parsed(state);
    if (!d.shapes) return;
    const sdl::SvgShapes::Part part =
        whole ? sdl::SvgShapes::Part{0, 0, d.width, d.height}
              : sdl::SvgShapes::Part{std::max(0, d.width / 2 - part_w / 2), d.height / 2,
                                     std::min(part_w, d.width), part_h};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(part.w) * part.h);
    for (auto _ : state) {
        d.shapes->rasterise(d.width, d.height, part, pixels.data(), part.w * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void SvgTile(benchmark::State& state) {
    rasterise(state, 256, 256, false);
}
void SvgRun(benchmark::State& state) {
    rasterise(state, 1920, 216, false);
}
void SvgWhole(benchmark::State& state) {
    rasterise(state, 0, 0, true);
}

} // namespace

BENCHMARK(SvgParse)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(SvgTile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(SvgRun)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(SvgWhole)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
