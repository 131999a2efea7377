// Every bound a layout is held to, in one place, each with the reason for it. The layout reader
// applies them and names the file, the JSON path and the bound of any value past one; a layout
// within them cannot make the engine or the platform divide by zero, overflow a conversion,
// exhaust the stack or ask for memory by the gigabyte.
#pragma once

#include <cstddef>

namespace engine::limits {

// A closed range of numbers; `open_min` excludes the minimum itself.
struct Range {
    double min, max;
    bool open_min = false;
    bool contains(double v) const { return (open_min ? v > min : v >= min) && v <= max; }
};

// The biggest layout in assets/ is about 12 KB: hundreds of times that is a mistake, not a scene.
inline constexpr std::size_t kLayoutBytes = 8u << 20;
// Objects within objects: deeper than any drawing needs; keeps every walk of the tree shallow.
inline constexpr int kNesting = 64;
// JSON nesting: room for kNesting objects (two levels each) and their components' values.
inline constexpr int kJsonDepth = 2 * kNesting + 8;
// Objects in one layout: a hundred times the busiest scene in assets/.
inline constexpr std::size_t kObjects = 10000;
// Any one array (objects, children, components, a list of frames): as many as a scene holds.
inline constexpr std::size_t kArrayLength = 10000;
// Names, labels and file names are short; a text longer than this is not meant for a screen.
inline constexpr std::size_t kStringLength = 1024;

// Any number with no tighter bound below: past a million a float's step exceeds 0.06, and no
// value of a 6-unit-high stage is meant that way.
inline constexpr Range kNumber{-1e6, 1e6};
// Positions, offsets and distances in world units: a stage a thousand views wide.
inline constexpr Range kPosition{-1e4, 1e4};
// Angles in degrees: a hundred turns either way; tweens normalise them to one turn anyway.
inline constexpr Range kAngle{-36000, 36000};
// Scale factors (negative mirrors): with kNesting levels, scales multiply, so keep each modest.
inline constexpr Range kScale{-1000, 1000};
// Scales multiply down a chain of parents: 12 objects nested at a scale of 1000 each would make
// 1e36, which times a drawn size passes a float's range. The product, on any axis, stays within
// this; the shipped layouts stay within 10.
inline constexpr double kChainScale = 1e4;
// Positions add up down a chain too: no object may stand farther than this from the origin once
// its parents' positions and scales are taken in. With kChainScale and kSize it keeps every
// number the renderer computes, at the closest camera (kHalfHeight) on the largest picture,
// well within a float, and the renderer clamps what it turns into whole pixels.
inline constexpr double kReach = 1e6;
// Drawn sizes in world units: a sprite a hundred views high still rasterises within int range.
inline constexpr Range kSize{0, 1000};
// Particles of one burst, animation frames a second and the like: a few thousand at most, so a
// burst cannot ask for memory by the gigabyte.
inline constexpr Range kCount{0, 5000};
// Durations and lifetimes in seconds: an hour is longer than the whole run.
inline constexpr Range kSeconds{0, 3600};
// Speeds in units or degrees a second; never negative (a direction is a field of its own).
inline constexpr Range kSpeed{0, 1e4};
// The camera's view half-height: it divides every screen-to-world conversion. Below a hundredth
// of a unit a view's pixels are a million to the unit, and near zero the number turns denormal
// (slow to compute with, and no tap lands anywhere).
inline constexpr Range kHalfHeight{0.01f, 1000}; // as a float reads "0.01"
// Sorting orders: ten thousand layers either way; a held piece rises to 250.
inline constexpr Range kOrder{-10000, 10000};
// Lines a label wraps onto: a label is a few words; more lines than this is a page.
inline constexpr Range kLines{1, 20};
// Volumes and other fractions.
inline constexpr Range kFraction{0, 1};

} // namespace engine::limits
