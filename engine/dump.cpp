/*
 * Turns a world into JSON in two stages: a walk over the hierarchy builds an ordered tree, then a
 * text pass lays that tree out in lines. The walk works out placement and activity and hands them
 * to the object builder, which reads the rest from the object and has its components described
 * through their reflected type info. Vectors, colours and float fields go through one float
 * conversion, so they print alike. Text with extras is the same tree with sections added before
 * the layout.
 */
#include "engine/dump.hpp"

#include "engine/button.hpp"
#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace engine {

// Keys stay in the order written, so each object reads name first.
using json = nlohmann::ordered_json;

namespace {

// A float as the shortest decimal that reads back to it, so 0.1f dumps as 0.1 and not as the
// double 0.10000000149011612.
json number(float f) {
    // JSON cannot write infinity or NaN, so either becomes null.
    if (!std::isfinite(f)) return nullptr;
    char buf[32];
    // The shortest form of a float takes some 15 characters at most, as in -1.17549435e-38, so the
    // buffer cannot run out and the error code is not looked at.
    const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

json vec(Vec2 v) {
    return json::array({number(v.x), number(v.y)});
}
json vec(Vec3 v) {
    return json::array({number(v.x), number(v.y), number(v.z)});
}
json color(Color c) {
    return json::array({number(c.r), number(c.g), number(c.b), number(c.a)});
}

// The kind picks which type to take out of the value, and std::get throws when the value holds
// another; an enumeration is held as an int.
json field_json(const FieldInfo& f, const FieldValue& v) {
    switch (f.kind) {
    case FieldKind::Bool:
        return std::get<bool>(v);
    case FieldKind::Int:
        return std::get<int>(v);
    case FieldKind::Float:
        return number(std::get<float>(v));
    case FieldKind::Text:
        return std::get<std::string>(v);
    case FieldKind::Vec2:
        return vec(std::get<Vec2>(v));
    case FieldKind::Vec3:
        return vec(std::get<Vec3>(v));
    case FieldKind::Color:
        return color(std::get<Color>(v));
    case FieldKind::Object: {
        // An empty reference and one whose target is gone both read as null. Just the name is
        // written, so two objects of one name look the same here.
        const Object* o = std::get<Ref>(v).get();
        return o ? json(o->name()) : json(nullptr);
    }
    case FieldKind::Enum: {
        const int value = std::get<int>(v);
        // When two names share a value, the first listed wins.
        for (const auto& [name, n] : f.enum_values)
            if (n == value) return name;
        return value; // a value the enumeration does not name
    }
    case FieldKind::Strings:
        return std::get<Strings>(v);
    }
    return nullptr;
}

json component_json(const Component& c) {
    const TypeInfo& info = c.type_info();
    json out = {{"type", info.name}, {"enabled", c.enabled()}};
    json fields = json::object();
    for (const FieldInfo& f : info.fields) fields[f.name] = field_json(f, f.get(c));
    out["fields"] = std::move(fields);
    return out;
}

// Where the object is and whether it is on the stage come from the walk (see world_json).
json object_json(const Object& o, const Transform::Placement& at, bool active) {
    const Transform& t = o.transform();
    // A list of string and value pairs becomes a JSON object. Plain position and rotation come
    // from the walk's placement, but plain scale is the object's own: the placement's is
    // lossy_scale.
    json out = {
        {"name", o.name()},
        {"active", o.active_self()},
        {"active_in_hierarchy", active},
        {"parent", t.parent() ? json(t.parent()->object().name()) : json(nullptr)},
        {"position", vec(at.position)},
        {"local_position", vec(t.local_position())},
        {"rotation", vec(at.euler)},
        {"local_rotation", vec(t.local_euler())},
        {"scale", vec(t.local_scale())},
        {"lossy_scale", vec(at.scale)},
    };
    // These shortcuts appear just for objects that have the component, so a reader must expect the
    // keys to be absent.
    if (const auto* s = o.get<Sprite>()) {
        out["tint"] = color(s->color);
        out["order"] = s->order;
    }
    if (const auto* text = o.get<Text>()) {
        out["text"] = text->text; // as drawn, in the language spoken
        if (!text->key.empty()) out["key"] = text->key;
    }
    if (const auto* b = o.get<Button>()) out["button_enabled"] = b->enabled();
    if (const auto* box = o.get<BoxCollider>()) out["collider_enabled"] = box->enabled();
    json components = json::array();
    // Disabled components stay in the dump, with enabled false; removed ones are left out.
    for (const auto& c : o.components())
        if (!c->removed()) components.push_back(component_json(*c));
    out["components"] = std::move(components);
    return out;
}

// One line per object: a dump of a whole scene stays readable, greppable and diffable.
std::string as_text(const json& dump) {
    std::string out = "{";
    const char* sep = "\n";
    for (const auto& [key, value] : dump.items()) {
        // Dumping the key as JSON adds its quotes and escapes.
        out += sep + std::string("  ") + json(key).dump() + ": ";
        sep = ",\n";
        // An empty object list takes the plain path and prints as [] on the line of its key.
        if (key != "objects" || value.empty()) {
            out += value.dump();
            continue;
        }
        out += "[";
        for (std::size_t i = 0; i < value.size(); ++i) out += (i ? ",\n    " : "\n    ") + value[i].dump();
        out += "\n  ]";
    }
    return out + "\n}";
}

} // namespace

json world_json(const World& world) {
    // Hierarchy order, each object's placement and activity carried down from its parent, so the
    // dump costs a constant per object however deep the tree.
    struct Visit {
        const Object* object;
        Transform::Placement at;
        bool active;
    };
    json objects = json::array();
    std::vector<Visit> stack;
    const auto& roots = world.roots();
    // Pushed last to first, so that the first root is popped first. With roots A and B, and C and
    // D under A, the stack gives A, C, D, B.
    for (auto r = roots.rbegin(); r != roots.rend(); ++r)
        stack.push_back({*r, (*r)->transform().placement(), (*r)->active_self()});
    while (!stack.empty()) {
        // A copy, since the pop destroys the entry and the pushes below may move the stack's
        // storage.
        const Visit v = stack.back();
        stack.pop_back();
        objects.push_back(object_json(*v.object, v.at, v.active));
        const auto& children = v.object->transform().children();
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            stack.push_back({&(*c)->object(), v.at.of_child(**c), v.active && (*c)->object().active_self()});
    }
    return {{"scene", world.scene_index()},
            {"time", world.time()},
            {"frame", world.frame_count()},
            {"objects", std::move(objects)}};
}

std::string dump_world(const World& world) {
    return as_text(world_json(world));
}

std::string dump_world(const World& world, const nlohmann::json& extras) {
    if (!extras.is_object()) throw std::invalid_argument("dump extras must be a JSON object");
    json out = world_json(world);
    // Extras come from a json that sorts its keys, so the added sections follow the objects in
    // alphabetical order, whatever order the caller set them in.
    for (const auto& [key, value] : extras.items()) {
        // This also keeps extras from replacing the objects section, which as_text lays out in its
        // own way.
        if (out.contains(key)) throw std::invalid_argument("the dump already has a section named " + key);
        out[key] = json(value);
    }
    return as_text(out);
}

} // namespace engine
