// The start-up check.
#include "engine/build_check.hpp"

#include "engine/asset_path.hpp"
#include "engine/camera.hpp"
#include "engine/layout_error.hpp"
#include "engine/layout_values.hpp"
#include "engine/view.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

namespace engine {

// Walks the lookups that each component's class declares and matches them against the plan alone,
// so no object has to be created.
std::vector<std::string> lookup_problems(const LayoutPlan& plan) {
    // Several objects may share a name, so each name keeps a list. The keys view names held by the
    // plan, which must outlive the map.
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
                    // Without an object of that name its components are not checked, so a missing
                    // object gives one line and not one more for each component.
                    continue;
                }
                for (const std::string& component : look.components) {
                    bool found = false;
                    // Any namesake will do, and each component is judged apart: if one "door" has
                    // a Sprite and another a BoxCollider, a lookup wanting both passes.
                    for (const PlannedObject* named : it->second) found = found || has(*named, component);
                    if (!found)
                        problems.push_back(c.where + ": " + who + " for its " + in_quotes(component) +
                                           ", which no object of that name in this layout has");
                }
            }
    return problems;
}

// Takes the camera's half height in a first pass and judges the anchors in a second, because the
// camera may be listed after them.
std::vector<std::string> anchor_problems(const LayoutPlan& plan) {
    // Null means the plan holds no such field; the callers then use the class's own default.
    const auto field = [](const PlannedComponent& c, std::string_view name) -> const FieldValue* {
        for (const PlannedField& f : c.fields)
            if (f.info->name == name) return &f.value;
        return nullptr;
    };
    std::optional<float> half_height;
    // The first camera in plan order sets the measure, and later ones are ignored.
    for (const PlannedObject& o : plan.objects)
        for (const PlannedComponent& c : o.components)
            if (c.type->name == "Camera" && !half_height) {
                const FieldValue* h = field(c, "half_height");
                half_height = h ? std::get<float>(*h) : Camera{}.half_height;
            }
    const auto number_text = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return std::string(buf);
    };
    std::vector<std::string> problems;
    for (const PlannedObject& o : plan.objects)
        for (const PlannedComponent& c : o.components) {
            if (c.type->name != "Anchor") continue;
            if (!half_height) {
                problems.push_back(c.where +
                                   ": an anchor holds its object to the view, and this layout has no camera");
                continue;
            }
            const FieldValue* given = field(c, "offset");
            const Vec2 offset = given ? std::get<Vec2>(*given) : Vec2{};
            // The view may show more than the design frame but is fitted around it, so the frame
            // is the measure for every screen shape.
            const Vec2 frame{*half_height * kDesignAspect, *half_height};
            // Both ends are allowed. With a half height of 3, an offset.y of 3 passes and puts the
            // object level with the view's centre, while 3.5 or -0.1 is reported.
            if (offset.x < 0 || offset.y < 0 || offset.x > frame.x || offset.y > frame.y)
                problems.push_back(
                    c.where + ": the offset " + number_text(offset.x) + ", " + number_text(offset.y) +
                    " takes " + in_quotes(o.name) +
                    " out of the view at some screen shape: it must be from 0 to the design frame's "
                    "half width and height (" +
                    number_text(frame.x) + ", " + number_text(frame.y) + ")");
        }
    return problems;
}

// Problems are gathered over the whole table and thrown once at the end, so one broken layout does
// not hide those of the next.
void check_build(const BuildTable& table, const std::string& scenes_dir, const AssetProblem& asset_problem) {
    std::vector<std::string> problems;
    auto take = [&](const std::vector<std::string>& more) {
        problems.insert(problems.end(), more.begin(), more.end());
    };
    for (int i = 0; i < table.size(); ++i) {
        const std::string& file = table.layout(i);
        // A bad name is reported against its entry in the table, such as /scenes/2, and is skipped
        // before it can be joined to the scenes folder.
        if (const std::string why = asset_path_problem(file); !why.empty()) {
            problems.push_back(
                problem_line(table.source(), "/scenes/" + std::to_string(i), in_quotes(file) + ": " + why));
            continue;
        }
        const std::string path = (std::filesystem::path(scenes_dir) / file).string();
        try {
            const auto text = read_layout_file(path);
            // Thrown inside the try, so an unreadable file joins the list through the same catch
            // as a malformed one.
            if (!text) throw LayoutError({path + ": cannot read the file"});
            const LayoutPlan plan = read_layout(*text, path);
            take(lookup_problems(plan));
            take(anchor_problems(plan));
            for (const PlannedAsset& a : plan.assets) {
                std::string why;
                if (a.kind == AssetKind::Layout) {
                    bool listed = false;
                    // Names are compared as text, so a layout must be named just as the table
                    // spells it.
                    for (int k = 0; k < table.size(); ++k) listed = listed || table.layout(k) == a.file;
                    if (!listed) why = "no such layout in the build table " + table.source();
                } else if (asset_problem) {
                    why = asset_problem(a.kind, a.file);
                }
                if (!why.empty()) problems.push_back(a.where + ": " + in_quotes(a.file) + ": " + why);
            }
        } catch (const LayoutError& e) {
            // When reading fails there is no plan, so this layout's lookups, anchors and assets go
            // unchecked until it reads.
            take(e.problems());
        }
    }
    if (!problems.empty()) throw LayoutError(std::move(problems));
}

} // namespace engine
