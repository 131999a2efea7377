// Scene 5, home again: the child packs the backpack in the garden. Three toys go into it one after
// the other, the gift goes on top, then the backpack onto the character's back and off they go.
// Part A (`s5`, scene5a.json) ends with Next; the finale (`s55`, scene5b.json) with an interstitial
// and the home, replay and rate buttons. One script with two sets of constants.
#pragma once

#include "engine/reflect.hpp"
#include "game/interaction/lookups.hpp"
#include "game/scenes/scene_script.hpp"

#include <string>

namespace game {

struct Scene5Part {
    float sway_time;          // one leg of the to-and-fro of `d1` and `d2`
    engine::Vec2 walk_in;     // where the character stops
    bool interstitial_at_end; // the finale shows an ad before its end buttons
};

inline constexpr Scene5Part kScene5A{1.5f, {-0.83f, 0.03f}, false};
inline constexpr Scene5Part kScene5B{2.5f, {-0.83f, 0.8f}, true};

// The pieces come in in this order; the last one goes onto its own outline.
inline constexpr int kToyPieces = 3;

class Scene5Script : public SceneScript {
  public:
    void start() override;

    void step1();
    void move();
    void step2();
    void step3();
    void step4();
    void step5();
    void step6();

    engine::Ref d1, d2, bg, chr;
    int i = 0; // the pieces brought in so far

  protected:
    explicit Scene5Script(const Scene5Part& part) : part_(part) {}
    // Adds this part's piece for the drop target "sami", or for the piece's own outline.
    virtual void make_toy_draggable(engine::Object& piece) = 0;
    virtual void make_outline_draggable(engine::Object& piece) = 0;
    // Brings the controls that end the scene into view.
    virtual void bring_in_end_controls() = 0;

    template <class T> static void describe_objects(engine::Reflect<T>& r) {
        describe_scene(r, T::type_name != "s55");
        shared_target_pieces_find(r, T::type_name.data(), {"t1", "t2", "t3"}, "fff");
        outline_pieces_find(r, T::type_name.data(), {"t4"}, nullptr);
        r.finds("t4", {"BoxCollider"}).finds("chr").finds("sami", {"BoxCollider"});
        r.field("d1", &T::d1).field("d2", &T::d2).field("bg", &T::bg).field("chr", &T::chr);
    }
    template <class T> static void describe_steps(engine::Reflect<T>& r) {
        r.field("i", &T::i)
            .method("step1", &T::step1)
            .method("move", &T::move)
            .method("step2", &T::step2)
            .method("step3", &T::step3)
            .method("step4", &T::step4)
            .method("step5", &T::step5)
            .method("step6", &T::step6);
    }

  private:
    engine::Object& current_piece() const { return find("t" + std::to_string(i)); }
    const Scene5Part& part_;
};

class s5 : public Scene5Script {
  public:
    static constexpr std::string_view type_name = "s5";
    static void describe(engine::Reflect<s5>& r) {
        describe_objects(r);
        describe_steps(r);
        describe_hand_over(r);
        r.method("gonext", &s5::gonext);
    }
    s5() : Scene5Script(kScene5A) {}

    void gonext();

  protected:
    void make_toy_draggable(engine::Object& piece) override;
    void make_outline_draggable(engine::Object& piece) override;
    void bring_in_end_controls() override;
};

class s55 : public Scene5Script {
  public:
    static constexpr std::string_view type_name = "s55";
    static void describe(engine::Reflect<s55>& r) {
        describe_objects(r);
        r.field("home", &s55::home).field("replay", &s55::replay).field("rate", &s55::rate);
        r.field("home_scene", &s55::home_scene)
            .asset(engine::AssetKind::Layout)
            .field("replay_scene", &s55::replay_scene)
            .asset(engine::AssetKind::Layout);
        describe_steps(r);
        r.method("step7", &s55::step7)
            .method("goh", &s55::goh)
            .method("gor", &s55::gor)
            .method("rateus", &s55::rateus);
    }
    s55() : Scene5Script(kScene5B) {}

    void step7();
    void goh();
    void gor();
    void rateus();

    engine::Ref home, replay, rate;
    // The layouts the home and replay buttons lead to; empty: the table's next entry.
    std::string home_scene, replay_scene;

  protected:
    void make_toy_draggable(engine::Object& piece) override;
    void make_outline_draggable(engine::Object& piece) override;
    void bring_in_end_controls() override;

  private:
    // Home and replay start a fresh run: no counts left over from this one.
    void leave_for(const std::string& layout);
};

} // namespace game
