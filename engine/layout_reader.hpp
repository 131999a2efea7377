// The layout reader: turns layout text into a plan of objects, components and field values with
// every reference resolved, or into the list of what is wrong with it. Nothing here touches a
// world; layout.cpp makes the plan real.
#pragma once

#include "engine/json_text.hpp"
#include "engine/limits.hpp"
#include "engine/math.hpp"
#include "engine/reflect.hpp"
#include "engine/text_file.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlannedField {
    const FieldInfo* info;
    FieldValue value;
    int object = -1; // Object fields: index of the named object in LayoutPlan::objects, -1 none
};

struct PlannedComponent {
    const TypeInfo* type;
    std::vector<PlannedField> fields;
    std::string where; // its file and JSON pointer ("file: /pointer"), for the messages of later checks
};

// A file the layout names, for the start-up check to find and decode.
struct PlannedAsset {
    AssetKind kind;
    std::string file;  // relative to the kind's folder, inside it
    std::string where; // its file and JSON pointer
};

struct PlannedObject {
    std::string name;
    int parent = -1; // index in LayoutPlan::objects; parents come before their children
    bool active = true;
    Vec3 position, rotation, scale{1, 1, 1};
    std::vector<PlannedComponent> components;
};

struct LayoutPlan {
    std::vector<PlannedObject> objects; // hierarchy order
    std::vector<PlannedAsset> assets;
};

// Throws LayoutError with every problem found.
LayoutPlan read_layout(std::string_view text, const std::string& name);

// The file's text, cut one byte past the size a layout may have (which the parse then refuses).
inline std::optional<std::string> read_layout_file(const std::string& path) {
    return read_text_file(path, limits::kLayoutBytes);
}

} // namespace engine
