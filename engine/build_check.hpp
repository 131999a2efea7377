// The start-up check: every layout of the build table is read whole, every file it names is
// found and found readable (the caller's AssetProblem says how), and every object its
// components look up by name is there, before anything plays. A scene that would strand the
// child halfway through the run stops the start instead.
#pragma once

#include "engine/build_table.hpp"
#include "engine/layout_reader.hpp"
#include "engine/reflect.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Why the art or sound file (relative to its kind's folder) cannot be used, "" when it can. A
// layout a layout names is checked against the build table itself.
using AssetProblem = std::function<std::string(AssetKind, const std::string& file)>;

// Throws LayoutError naming every problem of every layout, each with its file and JSON path.
// Without `asset_problem` the files are not looked at.
void check_build(const BuildTable& table, const std::string& scenes_dir, const AssetProblem& asset_problem);

// What the components of a read layout look up by name and the layout lacks, one line each.
std::vector<std::string> lookup_problems(const LayoutPlan& plan);

// Anchors that would hold their object out of the view at some screen shape, one line each.
std::vector<std::string> anchor_problems(const LayoutPlan& plan);

} // namespace engine
