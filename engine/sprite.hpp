// Sprite and Material: a drawing with tint, sorting order, drawn size and pivot, and the shared
// material whose texture offset scrolls every sprite that uses it.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace engine {

struct Material {
    std::string name;
    Vec2 offset; // main texture offset, in texture widths/heights
};

class Sprite : public Component {
  public:
    static constexpr std::string_view type_name = "Sprite";
    static void describe(Reflect<Sprite>& r) {
        r.field("image", &Sprite::image)
            .asset(AssetKind::Art)
            .field("color", &Sprite::color)
            .field("order", &Sprite::order)
            .within(limits::kOrder)
            .field("size", &Sprite::size)
            .within(limits::kSize)
            .field("pivot", &Sprite::pivot)
            .within(limits::kScale)
            .field("material", &Sprite::material_name);
    }
    void awake() override;

    Material* material() const { return material_; }

    std::string image;
    Color color;
    int order = 0;
    Vec2 size{1, 1}; // drawn size in world units at scale 1
    Vec2 pivot{0.5f, 0.5f};
    std::string material_name;

  private:
    Material* material_ = nullptr;
};

} // namespace engine
