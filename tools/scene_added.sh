#!/bin/bash
# Follows the README's "Adding a scene" step by step in a copy of the tree: a one-piece scene,
# scene 6, put between scene 2 and scene 3. The copy is built and its whole suite run; then the
# scripted child plays the copy's whole run, and the new scene's own steps must be in the trace and
# its picture among the shots. Prints one line at the end: what passed.
#
# The copy is made afresh each time in build-scene-added/tree, its files keeping their times, and
# built in build-scene-added/build, which stays: after the first time only what changed is built.
set -euo pipefail
cd "$(dirname "$0")/.."
script=$PWD/tools/scene_added.sh
work=$PWD/build-scene-added
copy=$work/tree
rm -rf "$copy"
mkdir -p "$copy"

# The tree as it stands, the changes not yet committed included.
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$copy"
cd "$copy"
# What the steps below write is as old as this script, so that an unchanged step builds nothing.
written() { touch -r "$script" "$@"; }

# 1. Make game/scenes/sceneN/ with the scene's script, a class over SceneScript (sceneN.hpp,
#    sceneN.cpp), and its drag pieces over the two piece kinds (pieces.hpp).
mkdir game/scenes/scene6
cat >game/scenes/scene6/scene6.hpp <<'EOF'
// Scene 6: one piece onto its outline, then Next.
#pragma once

#include "game/interaction/lookups.hpp"
#include "game/scenes/scene_script.hpp"

namespace game {

class s6 : public SceneScript {
  public:
    static constexpr std::string_view type_name = "s6";
    static void describe(engine::Reflect<s6>& r) {
        describe_hand_over(r);
        r.method("step1", &s6::step1).method("gonext", &s6::gonext);
        describe_scene(r);
        outline_pieces_find(r, "s6", {"p1"}, nullptr);
    }
    void start() override;
    void step1();
    void gonext() { hand_over(); }
};

} // namespace game
EOF
cat >game/scenes/scene6/scene6.cpp <<'EOF'
#include "game/scenes/scene6/scene6.hpp"

#include "game/scenes/scene6/pieces.hpp"

namespace game {

void s6::start() {
    find("p1").add<s6_Drag>();
}

void s6::step1() {
    play_end_of_scene();
    bounce_in_next({3.7f, -2.05f});
}

} // namespace game
EOF
cat >game/scenes/scene6/pieces.hpp <<'EOF'
// The piece of scene 6: on its outline it ends the scene.
#pragma once

#include "game/interaction/outline_piece.hpp"
#include "game/scenes/scene6/scene6.hpp"

namespace game {

class s6_Drag : public OutlinePiece {
  public:
    static constexpr std::string_view type_name = "s6_Drag";
    static void describe(engine::Reflect<s6_Drag>& r) { describe_piece(r); }
    s6_Drag() : OutlinePiece({"s6", true, nullptr, 0}) {}

  protected:
    void matched(engine::Object&) override { find("s6").require<s6>().step1(); }
};

} // namespace game
EOF
written game/scenes/scene6/*

# 2. In the same folder, register.cpp names its classes to layouts with one SceneTypes.
cat >game/scenes/scene6/register.cpp <<'EOF'
#include "game/scenes/scene6/pieces.hpp"
#include "game/scenes/scene6/scene6.hpp"
#include "game/scenes/scene_types.hpp"

#include "engine/types.hpp"

namespace game {

namespace {
const SceneTypes types([] {
    engine::types().add<s6>();
    engine::types().add<s6_Drag>();
});
} // namespace

} // namespace game
EOF
written game/scenes/scene6/register.cpp

# 3. Draw its layout, assets/scenes/sceneN.json, with the objects its script looks up by name;
#    Next is bound to the script's gonext, which calls hand_over().
cat >assets/scenes/scene6.json <<'EOF'
{"objects": [
  {"name": "camera", "components": [{"type": "Camera", "half_height": 3, "background": [0.99, 0.95, 0.84, 1]}]},
  {"name": "s6", "components": [{"type": "s6"}]},
  {"name": "home", "position": [0, 0.2, 0], "components": [{"type": "Sprite", "image": "home_bg.svg", "size": [15.05, 8.6333], "order": -10}]},
  {"name": "p1a", "position": [2.5, 0.4, 0], "components": [{"type": "Sprite", "image": "apple.svg", "size": [1.1, 1.1], "order": 21, "color": [1, 1, 1, 0]}]},
  {"name": "p1", "position": [-2.5, 0.4, 0], "components": [
    {"type": "Sprite", "image": "apple.svg", "size": [1.1, 1.1], "order": 23},
    {"type": "BoxCollider", "size": [1.3, 1.3]}]},
  {"name": "next", "position": [3.9, -5.3, 0], "components": [
    {"type": "Sprite", "image": "btn_next.svg", "size": [1.8, 1.2], "pivot": [0.5, 0.3], "order": 30},
    {"type": "BoxCollider", "size": [1.8, 1.3], "offset": [0, 0.24]},
    {"type": "Button", "target": "s6", "method": "gonext"}]},
  {"name": "star", "components": [{"type": "ParticleSystem", "image": "star.svg", "count": 18, "speed": 3, "lifetime": 0.8, "gravity": 3, "size": 0.35, "order": 200}]},
  {"name": "end", "position": [0, 1.2, 0], "components": [{"type": "ParticleSystem", "image": "sparkle.svg", "count": 48, "speed": 4.5, "lifetime": 1.4, "gravity": 2, "size": 0.4, "order": 210}]},
  {"name": "task", "components": [{"type": "AudioSource", "clip": "chime.ogg"}]},
  {"name": "ends", "components": [{"type": "AudioSource", "clip": "fanfare.ogg"}]},
  {"name": "click", "components": [{"type": "AudioSource", "clip": "click.ogg"}]}
]}
EOF
written assets/scenes/scene6.json

# 4. Add one line to assets/scenes/build.json where the scene is to play.
python3 - <<'EOF'
import json
path = "assets/scenes/build.json"
table = json.load(open(path))
table["scenes"].insert(table["scenes"].index("scene2b.json") + 1, "scene6.json")
open(path, "w").write(json.dumps(table) + "\n")
EOF
written assets/scenes/build.json

# 5. Write the scene's test.
cat >tests/game/scene6_test.cpp <<'EOF'
// Scene 6 on its layout: the piece on its outline brings Next in, and Next hands over.
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

TEST(Scene6, ThePieceOnItsOutlineBringsNextInAndNextHandsOver) {
    testing_support::Fixture f;
    f.load_scene("scene6.json");
    ASSERT_TRUE(f.run_until([&] { return f.draggable("p1"); }, 1));
    f.press("p1");
    f.drag_to("p1a", 0.4);
    f.release();
    EXPECT_EQ(f.traced("\"ev\":\"sound\",\"object\":\"ends\""), 1);
    f.run_for(3.2); // Next bounces in
    EXPECT_NEAR(f.pos("next").x, 3.7, 1e-3);
    f.tap("next");
    EXPECT_EQ(f.loads(f.after("scene6.json")), 1);
}
EOF
written tests/game/scene6_test.cpp

# 6. ./test: its build and its tests, once (the sanitizer build, the fuzzing and the page try the
#    same tree again in other ways).
build=$work/build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTORYGAME_WERROR=ON >/dev/null
ninja -C "$build" storygame storygame_tests >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; exit 1; }
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure >"$work/ctest.log" 2>&1 || {
  grep -E 'Failed|FAILED|Failure' "$work/ctest.log" | head -n 40
  exit 1
}
counts=$(grep -o '[0-9]* tests failed out of [0-9]*' "$work/ctest.log" | tail -n 1)

# The new scene's own script ran in the whole run: its piece's match brought Next in to the
# script's own point, and Next called its gonext; and the scene, shorter than the time a picture
# is taken at, has its picture.
cd "$work"
rm -rf shots
"$build/storygame" --autoplay --headless --trace trace.jsonl --shots shots >autoplay.log
for line in '"ev":"tween","object":"next","kind":"move","to":[3.7,-2.05,0]' '"ev":"call","object":"s6","method":"gonext"'; do
  grep -qF "$line" trace.jsonl || { echo "the whole run has no $line" >&2; exit 1; }
done
grep -q 'scene6.json' autoplay.log || { echo "the whole run never reached scene6.json" >&2; exit 1; }
ls shots | grep -q 'scene6' || { echo "no picture of scene6 in $(ls shots | tr '\n' ' ')" >&2; exit 1; }

seconds=$(python3 -c '
import json
lines = [json.loads(l) for l in open("trace.jsonl")]
left = next(l["t"] for l in lines if l.get("object") == "s6" and l.get("method") == "gonext")
began = max(l["t"] for l in lines if l.get("ev") == "scene" and l["t"] < left)
print(f"{left - began:.1f}")')
echo "scene6 (${seconds} s) played and pictured; ${counts/#0 tests failed out of /all } tests passed in the copy"
