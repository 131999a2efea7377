// The build table and the scene source that loads a build index from it.
#include "engine/build_table.hpp"

#include "engine/layout.hpp"
#include "engine/layout_reader.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

namespace engine {

// Collects the faults of the table's shape and throws them together; a table is returned only when
// there are none.
BuildTable BuildTable::load(const std::string& path) {
    const auto text = read_layout_file(path);
    if (!text) throw LayoutError({path + ": cannot read the file"});
    const nlohmann::json root = parse_layout_json(*text, path);
    std::vector<std::string> problems;
    auto problem = [&](const std::string& at, const std::string& what) {
        problems.push_back(problem_line(path, at, what));
    };
    BuildTable table;
    table.source_ = path;
    if (!root.is_object()) {
        problem("", "expected an object with \"scenes\"");
    } else {
        // A misspelt key shows up twice: "scene" is reported as unknown, and "scenes" as missing.
        for (const auto& [key, value] : root.items())
            if (key != "scenes")
                problem(pointer_to("", key), "unknown key '" + key + "' (a build table has only \"scenes\")");
        if (auto it = root.find("scenes"); it == root.end())
            problem("", "missing \"scenes\"");
        else if (!it->is_array())
            problem("/scenes", "expected an array of layout file names");
        else
            for (std::size_t i = 0; i < it->size(); ++i) {
                const auto& entry = (*it)[i];
                if (entry.is_string() && !entry.get_ref<const std::string&>().empty())
                    table.layouts_.push_back(entry.get<std::string>());
                else
                    problem(pointer_to("/scenes", i), "expected a layout file name");
            }
    }
    if (!problems.empty()) throw LayoutError(std::move(problems));
    return table;
}

// The reference points into the table and lasts no longer than it. With three scenes, 0 to 2 are
// accepted, and -1 or 3 throws.
const std::string& BuildTable::layout(int index) const {
    if (index < 0 || index >= size())
        throw LayoutError(
            {problem_line(source_, "/scenes/" + std::to_string(index),
                          "no such build index (the table lists " + std::to_string(size()) + " scenes)")});
    return layouts_[static_cast<std::size_t>(index)];
}

namespace {
std::string in_dir(const std::string& dir, const std::string& file) {
    return dir.empty() ? file : (std::filesystem::path(dir) / file).string();
}
} // namespace

namespace {
// The plans of a table's layouts, read ahead of their load or at it. What a load took is kept as
// the scene playing's, with what was read ahead after it; a load lets the rest go.
struct Shelf {
    // Empty until ready() reads build.json; a shelf made with a table never reads that file.
    std::optional<BuildTable> table;
    std::string dir;
    std::map<int, std::shared_ptr<const LayoutPlan>> plans;

    const BuildTable& ready() {
        // If the load throws, the table stays empty and the next call tries again.
        if (!table) table = BuildTable::load(in_dir(dir, "build.json"));
        return *table;
    }
    // Returns the kept plan without touching the disk, else reads the layout and keeps it, so a
    // scene read ahead is not parsed again at its load.
    std::shared_ptr<const LayoutPlan> plan(int index) {
        if (const auto it = plans.find(index); it != plans.end()) return it->second;
        const std::string path = in_dir(dir, ready().layout(index));
        const auto text = read_layout_file(path);
        if (!text) throw LayoutError({path + ": cannot read the file"});
        // The right side is evaluated before the map is indexed, so a layout that fails to read
        // leaves no null entry for a later call to find.
        return plans[index] = std::make_shared<const LayoutPlan>(read_layout(*text, path));
    }
    void load(World& world, int index) {
        if (world.scene_names().empty()) world.set_scene_names(ready().layouts());
        // This share keeps the plan alive while load_plan() runs, whatever happens to the map
        // meanwhile.
        const std::shared_ptr<const LayoutPlan> p = plan(index);
        load_plan(world, *p);
        // Done only after the load succeeds; if it throws, the plans stay as they were. Loading
        // the same index again then reuses this plan.
        plans = {{index, p}};
    }
};

// Both lambdas share one shelf, which lives as long as either does. The plan reader is installed
// at the first load, and only in a world that has none.
World::SceneSource source_of(std::shared_ptr<Shelf> shelf) {
    return [shelf](World& world, int index) {
        if (!world.has_scene_plans()) world.set_scene_plans([shelf](int i) { return shelf->plan(i); });
        shelf->load(world, index);
    };
}
} // namespace

World::SceneSource scene_source(BuildTable table, std::string scenes_dir) {
    return source_of(std::make_shared<Shelf>(Shelf{std::move(table), std::move(scenes_dir), {}}));
}

World::SceneSource scene_source(std::string scenes_dir) {
    // Read on first use: a world that only ever loads layouts by hand needs no table.
    return source_of(std::make_shared<Shelf>(Shelf{std::nullopt, std::move(scenes_dir), {}}));
}

} // namespace engine
