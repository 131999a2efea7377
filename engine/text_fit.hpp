// Fitting a label's text into its box: the lines it breaks onto and the letter height it is drawn
// at. The font is the platform's, so the platform measures and this decides: the largest size
// from the label's own down to its floor at which the text, broken where a reader expects (at
// spaces first, then after the punctuation of an address, then between any two letters, as
// scripts without spaces break), fits on at most its lines within the box's width and height.
#pragma once

#include "engine/text.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct TextMetrics {
    // The width of one line of text with letters 1 unit high.
    std::function<float(std::string_view)> width;
    // From one line to the next, with letters 1 unit high.
    float line_height = 1.25f;
};

// What is fitted: a label's text and its box (text.hpp says what each is).
struct TextToFit {
    std::string_view text;
    float size = 0.5f;
    Vec2 box;
    int lines = 1;
    float min_size = Text::kReadableSize;
};

struct FittedText {
    std::string text;  // its lines, joined by '\n'
    int lines = 0;     // how many
    float size = 0;    // the letter height it is drawn at
    float width = 0;   // of its widest line at that size, before any squeeze
    float squeeze = 1; // below 1: drawn that much narrower to keep within the box
    bool fits = true;  // within the box, on at most its lines, at or above its floor
};

FittedText fit_text(const TextToFit& label, const TextMetrics& metrics);
inline FittedText fit_text(const Text& label, const TextMetrics& metrics) {
    return fit_text({label.text, label.size, label.box, label.lines, label.min_size}, metrics);
}

} // namespace engine
