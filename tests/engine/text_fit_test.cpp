// Fitting a label into its box, with a font whose every letter is half as wide as it is high and
// whose UTF-8 continuation bytes add nothing (so "日本" is two letters): the lines it breaks onto,
// the size it is drawn at, and what happens when even its floor is too big.
#include "engine/text_fit.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

float letters(std::string_view s) {
    float n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
const engine::TextMetrics kHalfWide{[](std::string_view s) { return 0.5f * letters(s); }, 1.25f};

engine::TextToFit label(std::string_view text, float size, engine::Vec2 box, int lines = 1) {
    return {text, size, box, lines};
}

// Eight steps of 4% down from 0.5: the first at which 11 letters fit 2 units (2 / 5.5 = 0.364).
const float kEightSteps = 0.5f * 0.96f * 0.96f * 0.96f * 0.96f * 0.96f * 0.96f * 0.96f * 0.96f;

} // namespace

TEST(TextFit, BreaksWhereAReaderExpectsAtTheLargestSizeThatFits) {
    struct Case {
        const char* what;
        engine::TextToFit label;
        const char* lines;
        float size;
    };
    const Case cases[] = {
        // 11 letters at 0.5 are 2.75 wide.
        {"no box: as written", label("hello world", 0.5f, {}), "hello world", 0.5f},
        {"hard breaks stay without a box", label("one\ntwo", 0.5f, {}), "one\ntwo", 0.5f},
        {"fits as it is", label("hello world", 0.5f, {3, 0}), "hello world", 0.5f},
        {"wraps at the space onto a second line", label("hello world", 0.5f, {2, 0}, 2), "hello\nworld",
         0.5f},
        {"shrinks when it may not wrap", label("hello world", 0.5f, {2, 0}), "hello world", kEightSteps},
        {"a second line too high for the box shrinks instead", label("hello world", 0.5f, {2, 0.7f}, 2),
         "hello world", kEightSteps},
        {"an address breaks after its punctuation",
         label("see: shop://details?id=com.bright", 0.5f, {6, 0}, 3), "see:\nshop://details?id=\ncom.bright",
         0.5f},
        {"a text without spaces breaks between letters, never inside one",
         label("日本語のことばです", 0.5f, {1.5f, 0}, 3), "日本語のこと\nばです", 0.5f},
        {"closing punctuation keeps to the letter before it",
         label("ゲームをやめますか？", 0.5f, {2.25f, 0}, 2), "ゲームをやめます\nか？", 0.5f},
        {"a hard break counts as a line", label("one\ntwo", 0.5f, {3, 0}, 2), "one\ntwo", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::FittedText f = engine::fit_text(c.label, kHalfWide);
        EXPECT_EQ(f.text, c.lines);
        EXPECT_NEAR(f.size, c.size, 1e-4f);
        EXPECT_TRUE(f.fits);
        EXPECT_FLOAT_EQ(f.squeeze, 1);
        if (c.label.box.x > 0) {
            EXPECT_LE(f.width, c.label.box.x + 1e-5f);
        }
    }
}

TEST(TextFit, AtItsFloorALabelIsNarrowedToItsBoxAndSaysItDoesNotFit) {
    // 20 letters, one line, 2 units wide: at a floor of 0.25 they are 2.5 wide, squeezed to 2
    // rather than broken onto a line the box has no room for.
    engine::TextToFit t = label("abcdefghijklmnopqrst", 0.5f, {2, 0});
    t.min_size = 0.25f;
    const engine::FittedText f = engine::fit_text(t, kHalfWide);
    EXPECT_FALSE(f.fits);
    EXPECT_FLOAT_EQ(f.size, 0.25f);
    EXPECT_NEAR(f.squeeze, 2 / 2.5f, 1e-5f);
    EXPECT_EQ(f.text, "abcdefghijklmnopqrst") << "nothing of the text is dropped";
    // A label designed smaller than the floor is never made bigger to reach it.
    t.size = 0.1f;
    EXPECT_FLOAT_EQ(engine::fit_text(t, kHalfWide).size, 0.1f);
}
