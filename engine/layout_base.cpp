// Applying a layout's differences to its base. The base's objects become a tree of nodes that
// keep where they were written; changes, additions and removals are made on the tree, which is then
// written out as one layout with the origin of each of its parts.
#include "engine/layout_base.hpp"

#include "engine/asset_path.hpp"
#include "engine/layout_error.hpp"
#include "engine/layout_reader.hpp"
#include "engine/layout_values.hpp"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

using nlohmann::json;

Origins::Origins(std::string file) : file_(std::move(file)) {}

// A second note for the same pointer replaces the first.
void Origins::note(const std::string& pointer, const std::string& file, const std::string& at) {
    places_[pointer] = {file, at};
}

// Cuts the pointer back step by step to its nearest noted ancestor, then appends what was cut off
// to that ancestor's place. With "/objects/2" noted at "/objects/1" of the base,
// "/objects/2/position/0" is found after two cuts and reported as "/objects/1/position/0".
std::string Origins::where(const std::string& pointer) const {
    std::string_view head = pointer;
    while (true) {
        if (auto it = places_.find(head); it != places_.end()) {
            const std::string at = it->second.at + pointer.substr(head.size());
            const std::string file = it->second.file == file_ ? file_ : file_ + ": " + it->second.file;
            return at.empty() ? file : file + ": " + at;
        }
        // Nothing noted on the way up: the part belongs to the layout's own file, at the pointer
        // it was asked by.
        if (head.empty()) return pointer.empty() ? file_ : file_ + ": " + pointer;
        // Needs a pointer that starts with '/': its last cut leaves the empty head that ends the
        // loop. Without a slash, rfind gives npos and the head would never shrink.
        head = head.substr(0, head.rfind('/'));
    }
}

namespace {

// Each node is owned by its parent's children list and held there by unique_ptr, so raw pointers
// to it stay good while the lists grow and shift.
struct Node {
    json value; // the object as written, its children taken out when they are an array
    std::vector<std::unique_ptr<Node>> children;
    Node* parent = nullptr;
    std::string file, at; // where it was written
    std::vector<std::pair<std::string, std::string>>
        changed;               // (pointer below the object, its place in the differences)
    bool had_children = false; // the base wrote a children array, kept though it may end empty
    bool removed = false;
};

// Serves for one run only: by_name_ points into a tree that is local to run, and the collected
// problems are moved out when it throws.
class Merge {
  public:
    Merge(const std::string& name, std::string base) : name_(name), base_(std::move(base)) {}

    ResolvedLayout run(const json& differences, json base) {
        // Stands above the top-level objects and is never written itself; it gives them a parent,
        // so that adding beside them works as it does deeper down.
        Node root;
        json out = json::object();
        if (auto objects = base.find("objects"); objects == base.end() || !objects->is_array())
            problem("/base", in_quotes(base_) + " has no array of \"objects\"");
        // Other top-level keys of the base are carried over as they are, for the reader to judge
        // in the finished layout.
        for (auto& [key, value] : base.items()) {
            if (key == "objects" && value.is_array())
                adopt(root, std::move(value), "/objects");
            else
                out[key] = std::move(value);
        }
        // The library's default object type iterates its keys in sorted order, so "add" is applied
        // first, then "change", then "remove", however the file orders them. Additions therefore
        // find their anchors even when the same differences remove them.
        for (const auto& [key, value] : differences.items()) {
            const std::string at = pointer_to("", key);
            if (key == "base") continue;
            if (key == "change")
                change(value, at);
            else if (key == "add")
                add(root, value, at);
            else if (key == "remove")
                remove(value, at);
            else
                problem(at,
                        "unknown key " + in_quotes(key) +
                            " (a layout with a base has only \"base\", \"change\", \"add\" and \"remove\")");
        }
        // Must come before writing: a failed step may leave the tree half changed, and waiting
        // until here reports the problems of all sections together.
        if (!problems_.empty()) throw LayoutError(std::move(problems_));

        Origins origins(name_);
        for (const auto& [key, value] : out.items())
            origins.note(pointer_to("", key), base_, pointer_to("", key));
        out["objects"] = write(root.children, "/objects", origins);
        return {std::move(out), std::move(origins)};
    }

  private:
    void problem(const std::string& at, const std::string& what) {
        problems_.push_back(problem_line(name_, at, what));
    }

    // Entries that are not objects get a node too, though no name, so the indices still match the
    // base file and the reader can refuse them at their place.
    void adopt(Node& parent, json objects, const std::string& at) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            auto node = std::make_unique<Node>();
            node->parent = &parent;
            node->file = base_;
            node->at = pointer_to(at, i);
            node->value = std::move(objects[i]);
            if (node->value.is_object()) {
                // Registered under the name the base gives, so a change to "name" does not affect
                // which object later entries find. Duplicates gather in one list, which is how an
                // ambiguous name is noticed.
                if (auto name = node->value.find("name"); name != node->value.end() && name->is_string())
                    by_name_[name->get<std::string>()].push_back(node.get());
                if (auto kids = node->value.find("children"); kids != node->value.end() && kids->is_array()) {
                    // Moved out before the erase, which destroys the entry that kids points to. A
                    // "children" that is not an array stays in the value, and adding into such an
                    // object is refused.
                    json taken = std::move(*kids);
                    node->value.erase("children");
                    node->had_children = true;
                    adopt(*node, std::move(taken), pointer_to(node->at, "children"));
                }
            }
            // Only the unique_ptr moves; the node keeps its address, so the pointer already in
            // by_name_ and its children's parent pointers remain valid.
            parent.children.push_back(std::move(node));
        }
    }

    // The one object of the base with the name; nullptr, with the problem noted, when there is
    // none or more than one.
    Node* named(const json& name, const std::string& at) {
        if (!name.is_string()) {
            problem(at, "expected the name of an object of the base");
            return nullptr;
        }
        auto it = by_name_.find(name.get<std::string>());
        if (it == by_name_.end()) {
            problem(at, "no object named " + in_quotes(name.get<std::string>()) + " in the base " + base_);
            return nullptr;
        }
        // With duplicates there is no telling which object is meant, so the name is refused rather
        // than the first one taken.
        if (it->second.size() > 1) {
            problem(at, in_quotes(name.get<std::string>()) + " is the name of " +
                            std::to_string(it->second.size()) + " objects in the base " + base_);
            return nullptr;
        }
        return it->second.front();
    }

    void change(const json& changes, const std::string& at) {
        if (!changes.is_object()) {
            problem(at, "expected an object of changes by object name");
            return;
        }
        for (const auto& [name, fields] : changes.items()) {
            const std::string here = pointer_to(at, name);
            Node* node = named(name, here);
            // The problem is already noted; going on lets the remaining names be checked in the
            // same run.
            if (!node) continue;
            if (!fields.is_object() || !node->value.is_object()) {
                problem(here, "expected an object of the fields to change");
                continue;
            }
            for (const auto& [key, value] : fields.items()) {
                const std::string field_at = pointer_to(here, key);
                if (key == "components")
                    change_components(*node, value, field_at);
                else if (key == "children")
                    problem(field_at, "children are changed by their own names, and added with \"into\"");
                else {
                    // Replaces the whole value without merging: a new position needs all its
                    // numbers, and a null is stored as null instead of deleting the key.
                    node->value[key] = value;
                    // Kept relative to the object because its final index is not known until
                    // writing. A new position for chr pairs "/position" with
                    // "/change/chr/position".
                    node->changed.emplace_back(pointer_to("", key), field_at);
                }
            }
        }
    }

    void change_components(Node& node, const json& changes, const std::string& at) {
        if (!changes.is_object()) {
            problem(at, "expected an object of component changes by type");
            return;
        }
        // Indexing adds a null entry when the object has no components. That then fails the array
        // test, and the noted problem keeps the altered tree from being written.
        json& components = node.value["components"];
        if (!components.is_array()) {
            problem(at, "the object " + in_quotes(node.value.value("name", "")) +
                            " of the base has no components");
            return;
        }
        for (const auto& [type, fields] : changes.items()) {
            const std::string here = pointer_to(at, type);
            std::vector<std::size_t> found;
            // A component without a "type" compares as null and so matches no entry.
            for (std::size_t i = 0; i < components.size(); ++i)
                if (components[i].is_object() && components[i].value("type", json()) == type)
                    found.push_back(i);
            const std::string object = in_quotes(node.value.value("name", ""));
            if (found.size() != 1) {
                problem(here, "the object " + object + " of the base has " +
                                  (found.empty() ? "no " : std::to_string(found.size()) + " ") +
                                  in_quotes(type) + " component" + (found.size() > 1 ? "s" : ""));
                continue;
            }
            if (!fields.is_object()) {
                problem(here, "expected an object of the fields to change");
                continue;
            }
            for (const auto& [key, value] : fields.items()) {
                // Only the listed fields are replaced; the component's others stay as the base has
                // them.
                components[found[0]][key] = value;
                // With the Sprite at index 1, its pivot pairs "/components/1/pivot" with
                // "/change/chr/components/Sprite/pivot". The index holds because components are
                // neither added nor removed here.
                node.changed.emplace_back(pointer_to(pointer_to("/components", found[0]), key),
                                          pointer_to(here, key));
            }
        }
    }

    // Objects added here are not entered in by_name_, so no change, removal or other addition can
    // name them; only objects of the base serve as anchors.
    void add(Node& root, const json& additions, const std::string& at) {
        if (!additions.is_array()) {
            problem(at, "expected an array of additions");
            return;
        }
        for (std::size_t i = 0; i < additions.size(); ++i) {
            const std::string here = pointer_to(at, i);
            const json& a = additions[i];
            if (!a.is_object()) {
                problem(here, "expected {\"objects\": [...]} with \"after\", \"before\" or \"into\"");
                continue;
            }
            Node* parent = &root;
            // The default without an anchor: after everything now at the top level, earlier
            // additions included.
            std::size_t position = root.children.size();
            int anchors = 0;
            // Turns false on a bad key or anchor but does not end the checks, so a faulty
            // "objects" in the same addition is reported too.
            bool placed = true;
            for (const auto& [key, value] : a.items()) {
                const std::string key_at = pointer_to(here, key);
                if (key == "objects") continue;
                if (key != "after" && key != "before" && key != "into") {
                    problem(key_at,
                            "unknown key " + in_quotes(key) +
                                " (an addition has \"objects\" and one of \"after\", \"before\", \"into\")");
                    placed = false;
                    continue;
                }
                if (++anchors > 1) {
                    problem(key_at, "an addition has one of \"after\", \"before\" and \"into\"");
                    placed = false;
                    continue;
                }
                Node* anchor = named(value, key_at);
                if (!anchor) {
                    placed = false;
                    continue;
                }
                // Adopting took every array of children out of the value, so a key still there is
                // not an array, and writing the new children would overwrite it.
                if (key == "into" && anchor->value.contains("children")) {
                    problem(key_at,
                            "the children of " + in_quotes(value.get<std::string>()) + " are not an array");
                    placed = false;
                } else if (key == "into") {
                    parent = anchor;
                    position = anchor->children.size();
                } else {
                    parent = anchor->parent;
                    // Taken from the siblings as they are now, with earlier additions in place.
                    // Two additions after t4, first A and then B, give t4, B, A; two before it
                    // give A, B, t4.
                    position = index_of(*anchor) + (key == "after" ? 1 : 0);
                }
            }
            auto objects = a.find("objects");
            if (objects == a.end() || !objects->is_array()) {
                problem(objects == a.end() ? here : pointer_to(here, "objects"),
                        "expected \"objects\": [...]");
                continue;
            }
            if (!placed) continue;
            for (std::size_t k = 0; k < objects->size(); ++k) {
                auto node = std::make_unique<Node>();
                node->parent = parent;
                node->file = name_;
                node->at = pointer_to(pointer_to(here, "objects"), k);
                // Children of an added object stay inside its value, without nodes of their own.
                // Their origin follows from the note on the object itself, since lookups fall back
                // to the nearest ancestor.
                node->value = (*objects)[k];
                // Adding k keeps the written order: with position 3, two objects land at 3 and 4.
                parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(position + k),
                                        std::move(node));
            }
        }
    }

    static std::size_t index_of(const Node& node) {
        const auto& siblings = node.parent->children;
        for (std::size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == &node) return i;
        return siblings.size();
    }

    void remove(const json& names, const std::string& at) {
        if (!names.is_array()) {
            problem(at, "expected an array of object names");
            return;
        }
        // Only marks the node, so pointers to it stay valid and naming it twice does no harm.
        // Writing skips it along with everything below it, including objects added into it.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (Node* node = named(names[i], pointer_to(at, i))) node->removed = true;
    }

    // Builds the final array and notes origins in the same walk, because only here are the final
    // pointers known.
    json write(const std::vector<std::unique_ptr<Node>>& nodes, const std::string& at, Origins& origins) {
        json out = json::array();
        for (const auto& node : nodes) {
            if (node->removed) continue;
            // Counts the entries written so far, not the nodes. If the first of three base objects
            // is removed, the second is written at "/objects/0" while its origin remains
            // "/objects/1".
            const std::string here = pointer_to(at, out.size());
            origins.note(here, node->file, node->at);
            // These deeper notes win over the object's own, so a changed field is traced to the
            // differences and the rest of the object to the base.
            for (const auto& [below, place] : node->changed) origins.note(here + below, name_, place);
            json value = node->value;
            // Without the had_children test, an array that was empty in the base would vanish from
            // the result.
            if (node->had_children || !node->children.empty())
                value["children"] = write(node->children, pointer_to(here, "children"), origins);
            out.push_back(std::move(value));
        }
        return out;
    }

    // A reference, so the caller's string must outlive the merge.
    const std::string& name_;
    std::string base_;
    std::map<std::string, std::vector<Node*>> by_name_;
    std::vector<std::string> problems_;
};

} // namespace

ResolvedLayout resolve_base(json root, const std::string& name) {
    auto base_it = root.is_object() ? root.find("base") : root.end();
    // A root that is not an object passes through as well, leaving it to the reader to refuse.
    if (!root.is_object() || base_it == root.end()) return {std::move(root), Origins(name)};
    if (!base_it->is_string())
        throw LayoutError({problem_line(name, "/base", "expected the file name of a layout in this folder")});
    const std::string file = base_it->get<std::string>();
    // Checked before the name becomes part of a path, so a refused name never leads to a file
    // being opened.
    if (const std::string why = asset_path_problem(file); !why.empty())
        throw LayoutError({problem_line(name, "/base", in_quotes(file) + ": " + why)});
    // Relative to the layout's own folder, not the working directory: "scene1a.json" named by a
    // layout in the folder layouts is looked for in layouts.
    const std::string path = (std::filesystem::path(name).parent_path() / file).string();
    const auto text = read_layout_file(path);
    if (!text) throw LayoutError({problem_line(name, "/base", in_quotes(file) + ": cannot read " + path)});
    // Parsed under its own path, so a syntax error or broken limit names the base file rather than
    // the layout that refers to it.
    json base = parse_layout_json(*text, path);
    if (!base.is_object())
        throw LayoutError(
            {problem_line(name, "/base", in_quotes(file) + " is not an object with \"objects\"")});
    // Bases go one level deep. This also stops a layout that names itself, since the text read
    // back has a "base" again.
    if (base.contains("base"))
        throw LayoutError({problem_line(
            name, "/base", in_quotes(file) + " has a base of its own; a base lists its objects")});
    return Merge(name, path).run(root, std::move(base));
}

} // namespace engine
