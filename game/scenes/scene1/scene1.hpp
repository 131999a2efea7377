// Scene 1, at home: the character walks in, the child taps the fridge, a shopping list opens with
// two pieces to place, then the banknote; the character walks off and Next bounces in. Parts A
// (`s1`, scene1a.json) and B (`s11`, scene1b.json) are one script with two sets of constants.
#pragma once

#include "engine/reflect.hpp"
#include "game/interaction/lookups.hpp"
#include "game/scenes/scene_script.hpp"

namespace game {

struct Scene1Part {
    const char* controller; // the object the pieces report to
    bool interstitial_at_start;
    engine::Vec2 walk_in;    // the character's first stop
    bool step_up_after_bill; // the character steps up once the list is open
    engine::Vec2 walk_off;
};

inline constexpr Scene1Part kScene1A{"s1", true, {0.28f, -0.921f}, true, {7.28f, -0.921f}};
inline constexpr Scene1Part kScene1B{"s11", false, {0.28f, 0}, false, {7.28f, 0.28f}};

class Scene1Script : public SceneScript {
  public:
    void start() override;

    void step1();
    void t1p();
    void step2();
    void step3();
    void step4();
    void step5();
    void step6();
    void gonext();

    engine::Ref amb, chr, chr2, t1, draw, bill, m1, m2, tm1, tm2;

  protected:
    explicit Scene1Script(const Scene1Part& part) : part_(part) {}
    // Adds this part's drag piece and its pulse to a piece.
    virtual void make_draggable(engine::Object& piece) = 0;

    template <class T> static void describe_script(engine::Reflect<T>& r) {
        describe_hand_over(r);
        r.field("amb", &T::amb)
            .field("chr", &T::chr)
            .field("chr2", &T::chr2)
            .field("t1", &T::t1)
            .field("draw", &T::draw)
            .field("bill", &T::bill)
            .field("m1", &T::m1)
            .field("m2", &T::m2)
            .field("tm1", &T::tm1)
            .field("tm2", &T::tm2)
            .method("step1", &T::step1)
            .method("t1p", &T::t1p)
            .method("step2", &T::step2)
            .method("step3", &T::step3)
            .method("step4", &T::step4)
            .method("step5", &T::step5)
            .method("step6", &T::step6)
            .method("gonext", &T::gonext);
        describe_scene(r);
        outline_pieces_find(r, T::type_name.data(), {"m1", "m2", "bill"}, "draw");
    }

  private:
    const Scene1Part& part_;
};

class s1 : public Scene1Script {
  public:
    static constexpr std::string_view type_name = "s1";
    static void describe(engine::Reflect<s1>& r) { describe_script(r); }
    s1() : Scene1Script(kScene1A) {}

  protected:
    void make_draggable(engine::Object& piece) override;
};

class s11 : public Scene1Script {
  public:
    static constexpr std::string_view type_name = "s11";
    static void describe(engine::Reflect<s11>& r) { describe_script(r); }
    s11() : Scene1Script(kScene1B) {}

  protected:
    void make_draggable(engine::Object& piece) override;
};

} // namespace game
