// Reflection: each component class describes its layout fields and by-name methods once, and the
// layout loader, by-name calls, buttons, timers and tween completions all read that description.
// The registry of the types that layouts may name is above the components, in engine/types.hpp.
#pragma once

#include "engine/handle.hpp"
#include "engine/limits.hpp"
#include "engine/math.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Component;

enum class FieldKind { Bool, Int, Float, Text, Vec2, Vec3, Color, Object, Enum, Strings };

// A text field that names a file under the assets' art or sound folder, or a layout of the build
// table.
enum class AssetKind { None, Art, Sound, Layout };

using Strings = std::vector<std::string>;
using FieldValue = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, Ref, Strings>;

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<void(Component&, const FieldValue&)> set;
    std::function<FieldValue(const Component&)> get;
    std::vector<std::pair<std::string, int>> enum_values; // Enum only: name -> value
    limits::Range range = limits::kNumber;                // numbers, and each number of a vector
    AssetKind asset = AssetKind::None;                    // Text and Strings
};

// An object a component looks up by name while it plays, with the components it uses on it.
struct Lookup {
    std::string name;
    std::vector<std::string> components;
};

struct TypeInfo {
    std::string name;
    std::type_index cpp_type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    // The class has an update of its own: the world asks its components how long they may wait
    // (Component::quiet_for); the others never change anything by time alone.
    bool updates = false;
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, std::function<void(Component&)>> methods;
    // What a scene that holds the component must hold too; checked before the scene can play.
    std::vector<Lookup> finds;
    // Methods taking one text argument, which a button binding gives (Button::argument).
    using TextMethod = std::function<void(Component&, const std::string&)>;
    std::unordered_map<std::string, TextMethod> text_methods;
    // Text methods whose argument names an object of the layout, with the components used on it;
    // a binding that names a missing one is refused like a missing method.
    std::unordered_map<std::string, std::vector<std::string>> argument_finds;

    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const std::function<void(Component&)>* method(const std::string& n) const {
        auto it = methods.find(n);
        return it == methods.end() ? nullptr : &it->second;
    }
    const TextMethod* text_method(const std::string& n) const {
        auto it = text_methods.find(n);
        return it == text_methods.end() ? nullptr : &it->second;
    }
};

// The C++ name of a type, as its source spells it where the compiler can say.
std::string cpp_name(const std::type_index& type);

template <class M> constexpr FieldKind kind_of() {
    if constexpr (std::is_same_v<M, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_same_v<M, int>)
        return FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<M, std::string>)
        return FieldKind::Text;
    else if constexpr (std::is_same_v<M, Vec2>)
        return FieldKind::Vec2;
    else if constexpr (std::is_same_v<M, Vec3>)
        return FieldKind::Vec3;
    else if constexpr (std::is_same_v<M, Color>)
        return FieldKind::Color;
    else if constexpr (std::is_same_v<M, Ref>)
        return FieldKind::Object;
    else if constexpr (std::is_same_v<M, Strings>)
        return FieldKind::Strings;
    else
        static_assert(sizeof(M) == 0, "unsupported field type");
}

template <class T> class Reflect {
  public:
    explicit Reflect(TypeInfo& info) : info_(info) {}

    template <class M, class B> Reflect& field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        info_.fields.push_back(
            {std::move(name),
             kind_of<M>(),
             [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = std::get<M>(v); },
             [member](const Component& c) -> FieldValue { return static_cast<const T&>(c).*member; },
             {}});
        return *this;
    }

    // An enumeration stored as its integer value; layouts give it by value name or by that
    // integer (one the enumeration does not name included).
    template <class E, class B>
    Reflect& enum_field(std::string name, E B::*member, std::vector<std::pair<std::string, int>> values) {
        info_.fields.push_back({std::move(name), FieldKind::Enum,
                                [member](Component& c, const FieldValue& v) {
                                    static_cast<T&>(c).*member = static_cast<E>(std::get<int>(v));
                                },
                                [member](const Component& c) -> FieldValue {
                                    return static_cast<int>(static_cast<const T&>(c).*member);
                                },
                                std::move(values)});
        return *this;
    }

    // Bounds the last field's numbers (see engine/limits.hpp).
    Reflect& within(limits::Range range) {
        info_.fields.back().range = range;
        return *this;
    }
    // The last field names files of the assets' art or sound folder.
    Reflect& asset(AssetKind kind) {
        info_.fields.back().asset = kind;
        return *this;
    }
    // While it plays the component looks up the object of this name, using these components on it.
    Reflect& finds(std::string name, std::vector<std::string> components = {}) {
        info_.finds.push_back({std::move(name), std::move(components)});
        return *this;
    }

    // The text method's argument is the name of an object of the layout, using these components on it.
    Reflect& argument_finds(std::string method, std::vector<std::string> components = {}) {
        info_.argument_finds[std::move(method)] = std::move(components);
        return *this;
    }

    // A name binds one method: a second binding under it throws, naming the type and the name.
    template <class B> Reflect& method(std::string name, void (B::*fn)()) {
        check_unbound(name);
        info_.methods[std::move(name)] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class B> Reflect& method(std::string name, void (B::*fn)(const std::string&)) {
        check_unbound(name);
        info_.text_methods[std::move(name)] = [fn](Component& c, const std::string& text) {
            (static_cast<T&>(c).*fn)(text);
        };
        return *this;
    }

  private:
    void check_unbound(const std::string& name) const {
        if (info_.method(name) || info_.text_method(name))
            throw std::logic_error("the component type \"" + info_.name + "\" (" + cpp_name(typeid(T)) +
                                   ") binds the method name \"" + name + "\" twice");
    }

    TypeInfo& info_;
};

// T's description, made from T::describe the first time it is asked for and kept for the run:
// what an object holding a T reads for its fields and methods, registered by name or not.
template <class T> const TypeInfo& description() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.cpp_type = typeid(T);
        i.name = std::string(T::type_name);
        i.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        i.updates = !std::is_same_v<decltype(&T::update), void (Component::*)(float)>;
        if constexpr (requires(Reflect<T> & r) { T::describe(r); }) {
            Reflect<T> r(i);
            T::describe(r);
        }
        return i;
    }();
    return info;
}

} // namespace engine
