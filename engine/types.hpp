// The registry of the component types that layouts may name: the built-in ones from the start
// (engine/types.cpp), the game's as it registers them. It sits above the components, which
// describe themselves (engine/reflect.hpp) and never need it.
#pragma once

#include "engine/reflect.hpp"

#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace engine {

// Every component class known to the game, by C++ type and by layout name.
// Adding a type again is nothing; adding another type under a name already taken throws, naming
// both, since a layout could then make only one of them.
class TypeRegistry {
  public:
    template <class T> const TypeInfo& add() {
        auto key = std::type_index(typeid(T));
        if (auto it = by_type_.find(key); it != by_type_.end()) return *it->second;
        if (auto it = by_name_.find(std::string(T::type_name)); it != by_name_.end())
            throw std::logic_error("two component types are named \"" + it->first +
                                   "\": " + cpp_name(it->second->cpp_type) + " and " + cpp_name(typeid(T)));
        const TypeInfo& info = description<T>();
        by_name_[info.name] = &info;
        by_type_[key] = &info;
        return info;
    }
    const TypeInfo* find(std::string_view name) const {
        auto it = by_name_.find(std::string(name));
        return it == by_name_.end() ? nullptr : it->second;
    }
    const TypeInfo* find(const std::type_info& type) const {
        auto it = by_type_.find(std::type_index(type));
        return it == by_type_.end() ? nullptr : it->second;
    }

  private:
    std::unordered_map<std::type_index, const TypeInfo*> by_type_;
    std::unordered_map<std::string, const TypeInfo*> by_name_;
};

// The one registry of the process: type descriptions are static facts about the code.
TypeRegistry& types();

} // namespace engine
