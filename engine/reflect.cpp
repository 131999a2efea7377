// The registry of component types, which knows the built-in ones from the start.
#include "engine/reflect.hpp"
#include "engine/animator.hpp"
#include "engine/audio_source.hpp"
#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"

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

TypeRegistry& types() {
    static TypeRegistry registry;
    static const bool builtins = [] {
        registry.add<Sprite>();
        registry.add<Text>();
        registry.add<Button>();
        registry.add<UiButton>();
        registry.add<BoxCollider>();
        registry.add<AudioSource>();
        registry.add<ParticleSystem>();
        registry.add<SpriteAnimator>();
        registry.add<Camera>();
        return true;
    }();
    (void)builtins;
    return registry;
}

} // namespace engine
