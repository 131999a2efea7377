// Scene 2, on the street: the pharmacy door slides away, the character walks up with a basket,
// the child puts two medicines from the shop into it, the character walks on while the view
// follows, a third medicine goes in, and the character walks off. Parts A (`s2`, scene2a.json)
// and B (`s22`, scene2b.json) are one script with two sets of constants.
#pragma once

#include "engine/reflect.hpp"
#include "game/interaction/lookups.hpp"
#include "game/scenes/scene_script.hpp"

namespace game {

struct Scene2Part {
    const char* controller;   // the object the pieces report to
    float walk_y;             // the character's line on every walk
    float next_x;             // where Next lands
    engine::Vec2 settle;      // where a placed piece comes to rest inside "ff3" (local)
    bool rock_on_after_match; // a placed piece's paused tweens run on
};

inline constexpr Scene2Part kScene2A{"s2", -0.367f, 6.7f, {0, -0.23f}, true};
inline constexpr Scene2Part kScene2B{"s22", -1.87f, 6.f, {0, 0}, false};

class Scene2Script : public SceneScript {
  public:
    void start() override;

    void step00();
    void step0();
    void step1();
    void step2();
    void step3();
    void step4();
    void step5();
    void gonext();

    engine::Ref camera, car, chr, d, car2;

  protected:
    explicit Scene2Script(const Scene2Part& part) : part_(part) {}
    // Adds this part's drag piece to a medicine.
    virtual void make_draggable(engine::Object& piece) = 0;

    template <class T> static void describe_script(engine::Reflect<T>& r) {
        describe_hand_over(r);
        r.field("camera", &T::camera)
            .field("car", &T::car)
            .field("chr", &T::chr)
            .field("d", &T::d)
            .field("car2", &T::car2)
            .method("step00", &T::step00)
            .method("step0", &T::step0)
            .method("step1", &T::step1)
            .method("step2", &T::step2)
            .method("step3", &T::step3)
            .method("step4", &T::step4)
            .method("step5", &T::step5)
            .method("gonext", &T::gonext);
        describe_scene(r);
        shared_target_pieces_find(r, T::type_name.data(), {"med1", "med2", "med3"}, "ff3");
    }

  private:
    void walk_to(float x, const char* step);
    const Scene2Part& part_;
};

class s2 : public Scene2Script {
  public:
    static constexpr std::string_view type_name = "s2";
    static constexpr const Scene2Part& part = kScene2A;
    static void describe(engine::Reflect<s2>& r) { describe_script(r); }
    s2() : Scene2Script(part) {}

  protected:
    void make_draggable(engine::Object& piece) override;
};

class s22 : public Scene2Script {
  public:
    static constexpr std::string_view type_name = "s22";
    static constexpr const Scene2Part& part = kScene2B;
    static void describe(engine::Reflect<s22>& r) { describe_script(r); }
    s22() : Scene2Script(part) {}

  protected:
    void make_draggable(engine::Object& piece) override;
};

} // namespace game
