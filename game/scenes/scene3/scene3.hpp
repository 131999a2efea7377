// Scene 3, back at the pharmacy: the character walks up with its basket, the child puts two
// medicines from the shop into it, then the character walks on while the view follows and the
// scene ends. Parts A (`s3`, scene3a.json) and B (`s33`, scene3b.json) are one script with two sets
// of constants.
#pragma once

#include "engine/reflect.hpp"
#include "game/interaction/lookups.hpp"
#include "game/scenes/scene_script.hpp"

namespace game {

struct Scene3Part {
    const char* controller; // the object the pieces report to
    bool recount_at_start;  // the count left by the first part starts again from 0
    float walk_y;           // the character's line on both walks
    engine::Vec2 settle;    // where a placed piece comes to rest inside "ff3" (local)
};

inline constexpr Scene3Part kScene3A{"s3", false, -0.367f, {0, -0.23f}};
inline constexpr Scene3Part kScene3B{"s33", true, -1.87f, {0, 0.21f}};

class Scene3Script : public SceneScript {
  public:
    void start() override;

    void step0();
    void step1();
    void step2();
    void step3();
    void gonext();

    engine::Ref camera, car, chr, car2;

  protected:
    explicit Scene3Script(const Scene3Part& part) : part_(part) {}
    // Adds this part's drag piece to a medicine.
    virtual void make_draggable(engine::Object& piece) = 0;

    template <class T> static void describe_script(engine::Reflect<T>& r) {
        describe_hand_over(r);
        describe_scene(r);
        shared_target_pieces_find(r, T::type_name.data(), {"med1", "med2"}, "ff3");
        r.field("camera", &T::camera)
            .field("car", &T::car)
            .field("chr", &T::chr)
            .field("car2", &T::car2)
            .method("step0", &T::step0)
            .method("step1", &T::step1)
            .method("step2", &T::step2)
            .method("step3", &T::step3)
            .method("gonext", &T::gonext);
    }

  private:
    const Scene3Part& part_;
};

class s3 : public Scene3Script {
  public:
    static constexpr std::string_view type_name = "s3";
    static constexpr const Scene3Part& part = kScene3A;
    static void describe(engine::Reflect<s3>& r) { describe_script(r); }
    s3() : Scene3Script(part) {}

  protected:
    void make_draggable(engine::Object& piece) override;
};

class s33 : public Scene3Script {
  public:
    static constexpr std::string_view type_name = "s33";
    static constexpr const Scene3Part& part = kScene3B;
    static void describe(engine::Reflect<s33>& r) { describe_script(r); }
    s33() : Scene3Script(part) {}

  protected:
    void make_draggable(engine::Object& piece) override;
};

} // namespace game
