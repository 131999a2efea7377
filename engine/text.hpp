// Text: a label drawn at its object. Without a box it is drawn at its size, centred on the object;
// with one (`box`, centred on the object) it is fitted into it: wrapped onto up to `lines` lines
// where words allow, and shrunk as far as `min_size` when even that is too wide or too high
// (text_fit.hpp), then aligned in the box.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace engine {

enum class TextAlign { Center, Left, Right };

class Text : public Component {
  public:
    static constexpr std::string_view type_name = "Text";
    // Letters smaller than this (a fifth of a unit: about 24 pixels on a 720-pixel-high phone)
    // are hard to read at arm's length; a fitted label shrinks no further unless asked to.
    static constexpr float kReadableSize = 0.2f;
    static void describe(Reflect<Text>& r) {
        r.field("text", &Text::text)
            .field("size", &Text::size)
            .within(limits::kSize)
            .field("color", &Text::color)
            .field("order", &Text::order)
            .within(limits::kOrder)
            .field("box", &Text::box)
            .within(limits::kSize)
            .field("lines", &Text::lines)
            .within(limits::kLines)
            .enum_field("align", &Text::align,
                        {{"center", int(TextAlign::Center)},
                         {"left", int(TextAlign::Left)},
                         {"right", int(TextAlign::Right)}})
            .field("min_size", &Text::min_size)
            .within(limits::kSize);
    }
    std::string text;
    float size = 0.5f; // letter height in world units
    Color color{0.2f, 0.2f, 0.3f, 1};
    int order = 0;
    Vec2 box;      // width and height the text must keep within; a width of 0: no box
    int lines = 1; // the most lines the text wraps onto in its box (line breaks in it count too)
    TextAlign align = TextAlign::Center; // within the box, each line and the whole
    float min_size = kReadableSize;      // the smallest letters a fitted label shrinks to

    bool boxed() const { return box.x > 0; }
};

} // namespace engine
