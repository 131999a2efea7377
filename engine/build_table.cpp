// The build table and the scene source that loads a build index from it.
#include "engine/build_table.hpp"

#include "engine/layout.hpp"
#include "engine/layout_reader.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>

namespace engine {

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

World::SceneSource scene_source(BuildTable table, std::string scenes_dir) {
    return [table = std::move(table), dir = std::move(scenes_dir)](World& world, int index) {
        if (world.scene_names().empty()) world.set_scene_names(table.layouts());
        load_layout(world, in_dir(dir, table.layout(index)));
    };
}

World::SceneSource scene_source(std::string scenes_dir) {
    // Read on first use: a world that only ever loads layouts by hand needs no table.
    auto table = std::make_shared<std::optional<BuildTable>>();
    return [table, dir = std::move(scenes_dir)](World& world, int index) {
        if (!*table) *table = BuildTable::load(in_dir(dir, "build.json"));
        if (world.scene_names().empty()) world.set_scene_names((*table)->layouts());
        load_layout(world, in_dir(dir, (*table)->layout(index)));
    };
}

} // namespace engine
