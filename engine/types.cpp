// The registry of component types, which knows the built-in ones from the start.
#include "engine/types.hpp"

#include "engine/anchor.hpp"
#include "engine/animator.hpp"
#include "engine/audio_source.hpp"
#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"

namespace engine {

// Builds the process-wide table of component types on the first call and hands out that same table
// on each later one. A second function-local static adds the built-in types in its initialiser, so
// they go in once and before the first caller receives the registry.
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
        registry.add<Anchor>();
        return true;
    }();
    (void)builtins;
    return registry;
}

} // namespace engine
