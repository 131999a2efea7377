// Text: a label drawn at its object, centred on it.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace engine {

class Text : public Component {
  public:
    static constexpr std::string_view type_name = "Text";
    static void describe(Reflect<Text>& r) {
        r.field("text", &Text::text)
            .field("size", &Text::size)
            .within(limits::kSize)
            .field("color", &Text::color)
            .field("order", &Text::order)
            .within(limits::kOrder);
    }
    std::string text;
    float size = 0.5f; // letter height in world units
    Color color{0.2f, 0.2f, 0.3f, 1};
    int order = 0;
};

} // namespace engine
