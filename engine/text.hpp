// Text: a label drawn at its object. Without a box it is drawn at its size, centred on the object;
// with one (`box`, centred on the object) it is fitted into it: wrapped onto up to `lines` lines
// where words allow, and shrunk as far as `min_size` when even that is too wide or too high
// (text_fit.hpp), then aligned in the box. A label with a key says what the current language's
// table has for it (World::texts) and follows when the language changes; one without a key shows
// its text as it is (the calculator's digits, which stay the game's own). In a language written
// right to left, left and right alignment change places: a line starts at the right.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace engine {

enum class TextAlign { Center, Left, Right };
constexpr TextAlign mirrored(TextAlign a) {
    return a == TextAlign::Left ? TextAlign::Right : a == TextAlign::Right ? TextAlign::Left : a;
}

class Text : public Component {
  public:
    static constexpr std::string_view type_name = "Text";
    // Letters smaller than this (a fifth of a unit: about 24 pixels on a 720-pixel-high phone)
    // are hard to read at arm's length; a fitted label shrinks no further unless asked to.
    static constexpr float kReadableSize = 0.2f;
    static void describe(Reflect<Text>& r) {
        r.field("key", &Text::key)
            .field("arg", &Text::arg)
            .field("text", &Text::text)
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
    void awake() override { refresh(); }
    // Shows the table's text for `key`, with `arg` in place of its "{}".
    void set_key(std::string key_, std::string arg_ = {});
    // Takes the current language's words again (World::set_language).
    void refresh();

    std::string key;
    std::string arg;
    std::string text; // as drawn
    // A label always in this language, whatever the game speaks (a language's own name in the
    // list of languages); empty: the game's language.
    std::string language;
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
