// The start-up check's proof of the files it decoded: a file proven once is read and hashed, not
// decoded, at the next start; a file changed after it was proven (same size, other bytes) is
// decoded again and refused as before; a proof that is cut short, altered or not there is ignored
// whole, and one that cannot be written costs only the next start's speed.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/asset_check.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using engine::AssetKind;

const char* kSquare = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                      "<rect width=\"10\" height=\"10\" fill=\"#00ff00\"/></svg>";
const char* kCircle = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                      "<circle cx=\"5\" cy=\"5\" r=\"5\" fill=\"#0000ff\"/></svg>";

struct Assets {
    testing_support::TempDir dir{"storygame_proof"};
    Assets() {
        dir.write("art/square.svg", kSquare);
        dir.write("art/circle.svg", kCircle);
    }
    std::string proof() const { return dir.file("cache/shopping-day/proven-files"); }
    // Checks both drawings with the proof at `proof_path`; returns how many were decoded.
    int check(const std::string& proof_path, const char* square_says = "") const {
        sdl::AssetCheck check(sdl::AssetDirs::under(dir.path().string()), proof_path);
        const std::string square = check.problem(AssetKind::Art, "square.svg");
        if (*square_says)
            EXPECT_NE(square.find(square_says), std::string::npos) << square;
        else
            EXPECT_EQ(square, "");
        EXPECT_EQ(check.problem(AssetKind::Art, "circle.svg"), "");
        check.save_proof();
        return check.decoded();
    }
    std::string proof_text() const {
        std::ifstream in(proof(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST(AssetProof, AProvenFileIsNotDecodedAgainUntilItsBytesChange) {
    Assets a;
    EXPECT_EQ(a.check(a.proof()), 2) << "the first start decodes everything";
    EXPECT_EQ(a.check(a.proof()), 0) << "the next one decodes nothing";
    // The same size, other bytes: no longer a drawing, and refused as it would be unproven.
    std::string broken(std::string(kSquare).size(), 'x');
    a.dir.write("art/square.svg", broken);
    EXPECT_EQ(a.check(a.proof(), "not a picture"), 1);
    // Put back, its bytes are the ones proven: the failure was never kept.
    a.dir.write("art/square.svg", kSquare);
    EXPECT_EQ(a.check(a.proof()), 0);
    // Art and sound are kept apart: the drawing proven as art is not a proven sound.
    a.dir.write("sound/square.svg", kSquare);
    sdl::AssetCheck check(sdl::AssetDirs::under(a.dir.path().string()), a.proof());
    EXPECT_NE(check.problem(AssetKind::Sound, "square.svg"), "");
    EXPECT_EQ(check.decoded(), 1);
}

TEST(AssetProof, AProofCutShortOrAlteredIsIgnoredWhole) {
    struct Case {
        const char* what;
        std::string (*spoil)(std::string);
    };
    const Case cases[] = {
        {"cut short", [](std::string t) { return t.substr(0, t.size() / 2); }},
        {"its last line gone", [](std::string t) { return t.substr(0, t.rfind('\n', t.size() - 2) + 1); }},
        {"a size altered",
         [](std::string t) {
             const std::size_t at = t.find("art ") + 4;
             t[at] = t[at] == '9' ? '8' : static_cast<char>(t[at] + 1);
             return t;
         }},
        {"empty", [](std::string) { return std::string(); }},
        {"a lone line end", [](std::string) { return std::string("\n"); }},
        {"only its last line", [](std::string t) { return t.substr(t.rfind('\n', t.size() - 2) + 1); }},
        {"not a proof", [](std::string) { return std::string("\n\n\xff\x00 end 0\n", 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Assets a;
        ASSERT_EQ(a.check(a.proof()), 2);
        a.dir.write("cache/shopping-day/proven-files", c.spoil(a.proof_text()));
        EXPECT_EQ(a.check(a.proof()), 2) << "everything is decoded again";
        EXPECT_EQ(a.check(a.proof()), 0) << "and proven afresh";
    }
}

TEST(AssetProof, APlaceThatCannotBeWrittenOnlyCostsTheNextStartItsSpeed) {
    Assets a;
    a.dir.write("blocked", "a file where the cache folder would be");
    const std::string proof = a.dir.file("blocked/shopping-day/proven-files");
    for (int start = 0; start < 2; ++start) {
        sdl::AssetCheck check(sdl::AssetDirs::under(a.dir.path().string()), proof);
        EXPECT_EQ(check.problem(AssetKind::Art, "square.svg"), "");
        EXPECT_NE(check.save_proof(), "");
        EXPECT_EQ(check.decoded(), 1);
    }
    EXPECT_EQ(a.check(""), 2) << "no place at all: every start decodes";
}

} // namespace

#endif
