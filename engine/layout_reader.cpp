// The layout reader: checks layout JSON against the registered component types and plans it.
// It reads on past a problem so that one run names everything wrong with a file.
#include "engine/layout_reader.hpp"
#include "engine/types.hpp"

#include "engine/asset_path.hpp"
#include "engine/button.hpp"
#include "engine/layout_base.hpp"
#include "engine/layout_error.hpp"
#include "engine/layout_values.hpp"
#include "engine/limits.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace engine {

using nlohmann::json;

namespace {

// Walks a resolved layout once, depth first, turning its objects, components and field values into
// a LayoutPlan, and collects problems instead of stopping at the first. The walk queues what
// depends on names it may not have met yet, references and button bindings, as indices into the
// growing plan. Three passes follow, over chains of parents, references and bindings, and the last
// needs the references already resolved. The plan is returned only when no problem was collected;
// otherwise one LayoutError carries them all. Both results are moved out of members, so a Reader
// serves a single read.
class Reader {
  public:
    explicit Reader(const Origins& origins) : origins_(origins) {}

    LayoutPlan read(const json& root) {
        if (!root.is_object()) {
            problem("", "expected an object with \"objects\" (or \"base\" and its differences)");
        } else {
            for (const auto& [key, value] : root.items())
                if (key != "objects")
                    problem(pointer_to("", key),
                            "unknown key " + in_quotes(key) +
                                " (a layout has only \"objects\", or \"base\" and its differences)");
            // Objects at the top start with parent -1 and depth 1, from which the nesting count
            // and the chain sums begin.
            if (auto it = root.find("objects"); it == root.end())
                problem("", "missing \"objects\"");
            else if (!it->is_array())
                problem("/objects", "expected an array of objects");
            else
                for (std::size_t i = 0; i < it->size(); ++i)
                    read_object((*it)[i], pointer_to("/objects", i), -1, 1);
        }
        // Runs even after problems: a refused field has kept its default, so the sums still have
        // numbers to work on.
        check_chains();
        // Must come before check_bindings, which reads the target index that this pass writes into
        // the plan.
        resolve_references();
        check_bindings();
        // The plan may lack refused fields at this point; throwing keeps such a plan from reaching
        // the caller.
        if (!problems_.empty()) throw LayoutError(std::move(problems_));
        // A member is not moved implicitly on return; without std::move the whole plan would be
        // copied.
        return std::move(plan_);
    }

  private:
    // An object reference, resolved once every name of the layout is known.
    struct Reference {
        // The place of the field in the plan, kept as indices because a pointer would dangle once
        // the vectors grow.
        int object;
        std::size_t component, field;
        std::string name, path;
        // Set by resolve_references alone; false tells check_bindings that the failure has its
        // message already.
        bool resolved = false;
    };
    // A button's (target, method) pair, checked once the references are resolved.
    struct Binding {
        int object;
        int target_reference; // index in references_, -1: the button's own object
        std::string method, path;
        bool with_argument = false; // the method takes the binding's text argument
        std::string argument, argument_path;
    };

    // The path is a JSON pointer into the tree being read; origins_ turns it into the place that
    // leads the message.
    void problem(const std::string& path, const std::string& what) {
        problems_.push_back(origins_.where(path) + ": " + what);
    }

    // Reserves the object's slot first, then fills it key by key and recurses into children. A
    // parent thus takes its index before its children do, an order check_chains relies on.
    void read_object(const json& j, const std::string& path, int parent, int depth) {
        if (!j.is_object()) {
            problem(path, "expected an object");
            return;
        }
        // Tested before the slot is added, so 10000 objects pass and the next is refused with its
        // children unread. Later objects end here too, and too_many_ keeps that to one message.
        if (plan_.objects.size() >= limits::kObjects) {
            if (!too_many_)
                problem(path, "more than " + std::to_string(limits::kObjects) + " objects in one layout");
            too_many_ = true;
            return;
        }
        const int index = static_cast<int>(plan_.objects.size());
        plan_.objects.push_back({});
        plan_.objects.back().parent = parent;
        // Grows in step with plan_.objects so that one index serves both; a return between the two
        // pushes would shift the later paths.
        object_paths_.push_back(path);
        for (const auto& [key, value] : j.items()) {
            const std::string at = pointer_to(path, key);
            PlannedObject& o = plan_.objects[static_cast<std::size_t>(index)]; // children grow the vector
            if (key == "name") {
                if (!value.is_string())
                    problem(at, "expected a string");
                else if (value.get_ref<const std::string&>().empty())
                    problem(at, "the name is empty");
                else {
                    // Only a usable name enters by_name_, so an object whose name was refused
                    // cannot be found by a reference. Duplicates are gathered rather than refused,
                    // since they matter only when something looks the name up.
                    o.name = value.get<std::string>();
                    by_name_[o.name].push_back(index);
                }
            } else if (key == "active") {
                if (value.is_boolean())
                    o.active = value.get<bool>();
                else
                    problem(at, "expected true or false");
            } else if (key == "position" || key == "rotation" || key == "scale") {
                // One branch serves three vectors: the destination and its range are picked by the
                // same key and have to stay paired. A refused value leaves the default, which for
                // scale is 1 on each axis.
                Vec3& v = key == "position" ? o.position : key == "rotation" ? o.rotation : o.scale;
                const limits::Range& range = key == "position"   ? limits::kPosition
                                             : key == "rotation" ? limits::kAngle
                                                                 : limits::kScale;
                std::string error;
                if (auto read = read_vec3(value, range, error))
                    v = *read;
                else
                    problem(at, error);
            } else if (key == "components") {
                if (!value.is_array())
                    problem(at, "expected an array of components");
                else
                    for (std::size_t i = 0; i < value.size(); ++i)
                        read_component(value[i], pointer_to(at, i), index);
            } else if (key == "children") {
                // An object at depth 64 may carry an empty children array but no child. The test
                // stands before the recursion and so bounds the stack it uses.
                if (!value.is_array())
                    problem(at, "expected an array of objects");
                else if (depth >= limits::kNesting && !value.empty())
                    problem(at, "objects nested more than " + std::to_string(limits::kNesting) + " deep");
                else
                    for (std::size_t i = 0; i < value.size(); ++i)
                        read_object(value[i], pointer_to(at, i), index, depth + 1);
            } else {
                problem(at,
                        "unknown key " + in_quotes(key) +
                            " (an object has name, active, position, rotation, scale, components, children)");
            }
        }
        // Concerns a missing key only; a name that is empty or of the wrong type was reported in
        // the loop.
        if (!j.contains("name")) problem(path, "an object needs a \"name\"");
    }

    // Each field within its bound can still multiply into a number the renderer cannot take:
    // scales multiply down a chain of parents and positions add up. The first object of a chain
    // past a bound is named; those under it are not named again.
    void check_chains() {
        const std::size_t n = plan_.objects.size();
        // One pass in index order is enough, as a parent's sums are complete before a child reads
        // them. Doubles leave room: 64 levels at a scale of 1000 make 1e192, far past a float.
        std::vector<double> scale(n, 1), reach(n, 0);
        std::vector<bool> named(n, false);
        for (std::size_t i = 0; i < n; ++i) {
            const PlannedObject& o = plan_.objects[i];
            const bool has_parent = o.parent >= 0;
            const auto p = static_cast<std::size_t>(has_parent ? o.parent : 0);
            const double above = has_parent ? scale[p] : 1;
            const Vec3 s = o.scale, at = o.position;
            // The largest axis by absolute value stands for the whole scale, so mirroring changes
            // nothing. A parent at 100 and a child at 100 give 10000, which still passes; a child
            // at 200 gives 20000 and is named.
            scale[i] = above * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
            // Uses the scale above the object, as its own scale does not move it. A parent at (3,
            // 4, 0) with scale 2 and a child at (0, 5, 0) give 5, then 5 + 2 * 5 = 15. Adding
            // lengths bounds the distance whatever the rotations, since turning keeps a length.
            reach[i] = (has_parent ? reach[p] : 0) +
                       above * std::sqrt(double(at.x) * at.x + double(at.y) * at.y + double(at.z) * at.z);
            named[i] = has_parent && named[p];
            if (named[i]) continue;
            char text[160];
            if (scale[i] > limits::kChainScale) {
                std::snprintf(text, sizeof text,
                              "the scales of this object and its parents multiply to %g (at most %g)",
                              scale[i], limits::kChainScale);
                problem(pointer_to(object_paths_[i], "scale"), text);
                named[i] = true;
            } else if (reach[i] > limits::kReach) {
                std::snprintf(text, sizeof text,
                              "with its parents' positions and scales this object stands %g from the origin "
                              "(at most %g)",
                              reach[i], limits::kReach);
                problem(pointer_to(object_paths_[i], "position"), text);
                named[i] = true;
            }
        }
    }

    // Gives up only where no type can be found. After that a bad field is reported and left out
    // while the component is still planned, so that bindings can be checked against its methods.
    void read_component(const json& j, const std::string& path, int object) {
        if (!j.is_object()) {
            problem(path, "expected an object with a \"type\"");
            return;
        }
        auto type_it = j.find("type");
        if (type_it == j.end()) {
            problem(path, "a component needs a \"type\"");
            return;
        }
        if (!type_it->is_string()) {
            problem(pointer_to(path, "type"), "expected a string");
            return;
        }
        const std::string& type_name = type_it->get_ref<const std::string&>();
        const TypeInfo* type = types().find(type_name);
        if (!type) {
            problem(pointer_to(path, "type"), "unknown component type " + in_quotes(type_name));
            return;
        }
        auto& components = plan_.objects[static_cast<std::size_t>(object)].components;
        // The index this component gets when it is pushed at the end. It holds because nothing
        // else joins this object's list in between, and the returns above come before any
        // reference is queued.
        const std::size_t component = components.size();
        PlannedComponent planned{type, {}, origins_.where(path)};
        std::optional<Binding> binding;
        // On a type that is not a button, fields called target, method or argument have no special
        // meaning.
        if (is_button(*type)) binding = Binding{object, -1, {}, {}, false, {}, {}};
        for (const auto& [key, value] : j.items()) {
            if (key == "type") continue;
            const std::string at = pointer_to(path, key);
            const FieldInfo* field = type->field(key);
            if (!field) {
                problem(at, in_quotes(type_name) + " has no field " + in_quotes(key));
                continue;
            }
            if (field->kind == FieldKind::Object) {
                if (!value.is_null() && !value.is_string()) {
                    problem(at, "expected an object name or null");
                    continue;
                }
                // Null and the empty string both mean no object: the field is planned with index
                // -1 and no reference is queued.
                const std::string target = value.is_string() ? value.get<std::string>() : "";
                if (!target.empty()) {
                    // Taken before the push below, so the current size is the index the new
                    // reference is about to get.
                    if (binding && key == "target")
                        binding->target_reference = static_cast<int>(references_.size());
                    // The size of planned.fields is the slot the field takes just below, not its
                    // place in the type: refused fields take no slot. After one good field and one
                    // bad one it is 1.
                    references_.push_back({object, component, planned.fields.size(), target, at});
                }
                // Ref{} only fills the value; the target goes into the object index, which
                // resolve_references sets.
                planned.fields.push_back({field, Ref{}, -1});
                continue;
            }
            std::string error;
            auto v = read_field_value(*field, value, error);
            if (!v) {
                problem(at, error);
                continue;
            }
            // Has to run before the value is moved into the plan at the end of the loop.
            if (field->asset != AssetKind::None) note_assets(*field, *v, at);
            // The kind test guards std::get, which throws when the variant holds something other
            // than a string.
            if (binding && key == "method" && field->kind == FieldKind::Text) {
                binding->method = std::get<std::string>(*v);
                binding->path = at;
            }
            if (binding && key == "argument" && field->kind == FieldKind::Text) {
                binding->argument = std::get<std::string>(*v);
                binding->argument_path = at;
                // An empty argument counts as none, and the method is then looked up among those
                // that take no text.
                binding->with_argument = !binding->argument.empty();
            }
            planned.fields.push_back({field, std::move(*v), -1});
        }
        components.push_back(std::move(planned));
        // Queued after the loop because target, method and argument may come in any order. A
        // button without a method has nothing to check.
        if (binding && !binding->method.empty()) bindings_.push_back(std::move(*binding));
    }

    // Empty names no file: a sprite without an image draws nothing.
    void note_assets(const FieldInfo& field, const FieldValue& v, const std::string& at) {
        // Shared by single files and lists. A refused path becomes a problem and stays out of
        // plan_.assets.
        auto note = [&](const std::string& file, const std::string& path) {
            if (file.empty()) return;
            if (const std::string why = asset_path_problem(file); !why.empty())
                problem(path, in_quotes(file) + ": " + why);
            else
                plan_.assets.push_back({field.asset, file, origins_.where(path)});
        };
        // get_if gives null for any other alternative, so at most one of the two branches runs. In
        // a list the index joins the pointer: a bad second file is reported under /1.
        if (const auto* one = std::get_if<std::string>(&v)) note(*one, at);
        if (const auto* many = std::get_if<Strings>(&v))
            for (std::size_t i = 0; i < many->size(); ++i) note((*many)[i], pointer_to(at, i));
    }

    // Waits for the end of the walk because a field may name an object that comes later in the
    // file.
    void resolve_references() {
        for (Reference& r : references_) {
            auto it = by_name_.find(r.name);
            if (it == by_name_.end()) {
                problem(r.path, "no object named " + in_quotes(r.name) + " in this layout");
                continue;
            }
            // With two objects of that name there is no way to choose, so the field stays at -1
            // and the message lists where they are.
            if (it->second.size() > 1) {
                std::vector<std::string> where;
                for (int i : it->second) where.push_back(object_paths_[static_cast<std::size_t>(i)]);
                problem(r.path, in_quotes(r.name) + " is the name of " + std::to_string(where.size()) +
                                    " objects in this layout (" + joined(where) + ")");
                continue;
            }
            // Follows the indices stored by read_component; the plan's vectors no longer grow, so
            // the reference holds.
            auto& field =
                plan_.objects[static_cast<std::size_t>(r.object)].components[r.component].fields[r.field];
            field.object = it->second.front();
            r.resolved = true;
        }
    }

    void check_bindings() {
        for (const Binding& b : bindings_) {
            int target = b.object;
            if (b.target_reference >= 0) {
                const Reference& r = references_[static_cast<std::size_t>(b.target_reference)];
                if (!r.resolved) continue; // already reported
                target = plan_.objects[static_cast<std::size_t>(r.object)]
                             .components[r.component]
                             .fields[r.field]
                             .object;
            }
            const PlannedObject& o = plan_.objects[static_cast<std::size_t>(target)];
            std::vector<std::string> offered;
            bool found = false;
            for (const PlannedComponent& c : o.components) {
                // The two tables are separate: with an argument given, a method found only in
                // methods is no match, and the names offered in the message come from the table
                // that was searched.
                if (b.with_argument) {
                    // Tested before found is updated, so the argument is checked once, against the
                    // first component that has the method.
                    if (c.type->text_method(b.method) && !found) check_argument(b, *c.type);
                    found = found || c.type->text_method(b.method);
                    for (const auto& [name, fn] : c.type->text_methods) offered.push_back(name);
                } else {
                    found = found || c.type->method(b.method);
                    for (const auto& [name, fn] : c.type->methods) offered.push_back(name);
                }
            }
            if (found) continue;
            // Two components may offer the same name, and unique drops only neighbours, so the
            // sort has to come first.
            std::sort(offered.begin(), offered.end());
            offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
            const char* takes = b.with_argument ? " taking a text argument" : "";
            problem(b.path, "no method " + in_quotes(b.method) + takes + " on the object " +
                                in_quotes(o.name) +
                                (offered.empty() ? " (it has none)" : " (it has: " + joined(offered) + ")"));
        }
    }

    // A binding whose method looks up the object its argument names: that object must be in the
    // layout, once, with the components the method uses on it.
    void check_argument(const Binding& b, const TypeInfo& type) {
        // A method without an entry here does not declare that its argument names an object, so
        // the text passes as it is.
        auto finds = type.argument_finds.find(b.method);
        if (finds == type.argument_finds.end()) return;
        const std::string who = in_quotes(b.method) + " looks up " + in_quotes(b.argument);
        auto it = by_name_.find(b.argument);
        if (it == by_name_.end()) {
            problem(b.argument_path, who + ", an object this layout lacks");
            return;
        }
        // Required components are tested one by one, so two missing ones give two problems.
        for (const std::string& component : finds->second) {
            bool has = false;
            for (int i : it->second)
                for (const PlannedComponent& c : plan_.objects[static_cast<std::size_t>(i)].components)
                    has = has || c.type->name == component;
            if (!has)
                problem(b.argument_path, who + " for its " + in_quotes(component) +
                                             ", which no object of that name in this layout has");
        }
    }

    // Whether the type is a button, whose press calls (target, method) by name.
    bool is_button(const TypeInfo& type) {
        // The answer is kept by the type's address, so a sample is created once per type, however
        // many of its components the layout has.
        auto [it, fresh] = is_button_.try_emplace(&type, false);
        if (fresh) {
            const auto sample = type.create();
            // The cast also accepts types derived from Button.
            it->second = dynamic_cast<const Button*>(sample.get()) != nullptr;
        }
        return it->second;
    }

    // Not owned: the origins must outlive the Reader.
    const Origins& origins_;
    std::vector<std::string> problems_;
    LayoutPlan plan_;
    std::vector<std::string> object_paths_; // by object index
    std::map<std::string, std::vector<int>> by_name_;
    std::vector<Reference> references_;
    std::vector<Binding> bindings_;
    std::unordered_map<const TypeInfo*, bool> is_button_;
    bool too_many_ = false;
};

} // namespace

// Resolving the base first gives the Reader one complete tree, and the origins go along so that
// messages can name where a value came from.
LayoutPlan read_layout(std::string_view text, const std::string& name) {
    // A named local, because the Reader refers to its origins until read returns.
    const ResolvedLayout layout = resolve_base(parse_layout_json(text, name), name);
    return Reader(layout.origins).read(layout.root);
}

} // namespace engine
