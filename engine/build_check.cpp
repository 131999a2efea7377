// The start-up check.
#include "engine/build_check.hpp"

#include "engine/asset_path.hpp"
#include "engine/layout_error.hpp"
#include "engine/layout_values.hpp"

#include <filesystem>
#include <map>

namespace engine {

std::vector<std::string> lookup_problems(const LayoutPlan& plan) {
    std::map<std::string_view, std::vector<const PlannedObject*>> by_name;
    for (const PlannedObject& o : plan.objects) by_name[o.name].push_back(&o);
    auto has = [](const PlannedObject& o, const std::string& component) {
        for (const PlannedComponent& c : o.components)
            if (c.type->name == component) return true;
        return false;
    };
    std::vector<std::string> problems;
    for (const PlannedObject& o : plan.objects)
        for (const PlannedComponent& c : o.components)
            for (const Lookup& look : c.type->finds) {
                const std::string who = in_quotes(c.type->name) + " looks up " + in_quotes(look.name);
                auto it = by_name.find(look.name);
                if (it == by_name.end()) {
                    problems.push_back(c.where + ": " + who + ", an object this layout lacks");
                    continue;
                }
                for (const std::string& component : look.components) {
                    bool found = false;
                    for (const PlannedObject* named : it->second) found = found || has(*named, component);
                    if (!found)
                        problems.push_back(c.where + ": " + who + " for its " + in_quotes(component) +
                                           ", which no object of that name in this layout has");
                }
            }
    return problems;
}

void check_build(const BuildTable& table, const std::string& scenes_dir, const AssetProblem& asset_problem) {
    std::vector<std::string> problems;
    auto take = [&](const std::vector<std::string>& more) {
        problems.insert(problems.end(), more.begin(), more.end());
    };
    for (int i = 0; i < table.size(); ++i) {
        const std::string& file = table.layout(i);
        if (const std::string why = asset_path_problem(file); !why.empty()) {
            problems.push_back(
                problem_line(table.source(), "/scenes/" + std::to_string(i), in_quotes(file) + ": " + why));
            continue;
        }
        const std::string path = (std::filesystem::path(scenes_dir) / file).string();
        try {
            const auto text = read_layout_file(path);
            if (!text) throw LayoutError({path + ": cannot read the file"});
            const LayoutPlan plan = read_layout(*text, path);
            take(lookup_problems(plan));
            for (const PlannedAsset& a : plan.assets) {
                std::string why;
                if (a.kind == AssetKind::Layout) {
                    bool listed = false;
                    for (int k = 0; k < table.size(); ++k) listed = listed || table.layout(k) == a.file;
                    if (!listed) why = "no such layout in the build table " + table.source();
                } else if (asset_problem) {
                    why = asset_problem(a.kind, a.file);
                }
                if (!why.empty()) problems.push_back(a.where + ": " + in_quotes(a.file) + ": " + why);
            }
        } catch (const LayoutError& e) {
            take(e.problems());
        }
    }
    if (!problems.empty()) throw LayoutError(std::move(problems));
}

} // namespace engine
