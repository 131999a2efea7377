// The C++ names of component types, for the registry's refusals.
#include "engine/reflect.hpp"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

std::string cpp_name(const std::type_index& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return out;
}

} // namespace engine
