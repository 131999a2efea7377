// Scene 4, the checkout: the character walks up to the counter, three items ride the belt to the
// till, the child keys each amount on the guided calculator and bags the item, keys the total,
// and puts the payment into the drawer; the character walks off and Next drops in. Parts A (`s4`,
// scene4a.json) and B (`s44`, scene4b.json) are one script with two sets of constants.
#pragma once

#include "engine/reflect.hpp"
#include "game/interaction/lookups.hpp"
#include "game/scenes/scene_script.hpp"

#include <array>
#include <string>

namespace game {

inline constexpr int kSequenceLength = 10;
// Key codes in the sequence: these two stand for keys of their own, every other code for its digit.
inline constexpr int kTotalCode = 7;
inline constexpr int kPlusCode = 9;

struct Scene4Part {
    const char* controller;                // the object the pieces report to
    std::array<int, kSequenceLength> keys; // the key sequence that step0 puts into `score`
    const char* total;                     // what the total key shows: a fixed text, not a sum
    engine::Vec2 walk_in;
    bool video_ad_at_end;
    engine::Vec2 next_at;
    engine::Vec2 bagged_at;       // where a bagged item comes to rest inside the holder
    bool bagged_item_untouchable; // its collider goes with its drag piece
};

inline constexpr Scene4Part kScene4A{.controller = "s4",
                                     .keys = {1, 5, 9, 2, 0, 9, 1, 0, 9, 7},
                                     .total = "45",
                                     .walk_in = {-3.08f, 0.77f},
                                     .video_ad_at_end = true,
                                     .next_at = {3.4f, -1.8f},
                                     .bagged_at = {0, -0.23f},
                                     .bagged_item_untouchable = false};
inline constexpr Scene4Part kScene4B{.controller = "s44",
                                     .keys = {1, 0, 9, 2, 0, 9, 1, 0, 9, 7},
                                     .total = "40",
                                     .walk_in = {-1.71f, -0.55f},
                                     .video_ad_at_end = false,
                                     .next_at = {3.3f, -1.68f},
                                     .bagged_at = {0, 0.22f},
                                     .bagged_item_untouchable = true};

class Scene4Script : public SceneScript {
  public:
    void start() override;

    // The story.
    void step0();
    void step88();
    void step1();
    void movei();
    void cali();
    void add();
    void step2();
    void step3();
    void step4();
    void gonext();
    // The calculator (calculator.cpp).
    void order();
    void b1p();
    void bpp();
    void btp();
    void bcp();
    void calo();

    engine::Ref chr, belt, cal, draw, m1;
    engine::Ref calp, thank, ttt; // labels: objects carrying a Text
    std::array<int, kSequenceLength> score{};
    int i = 0; // the item at the till; 4 once the third is bagged
    int j = 0; // the entry of `score` to key next

  protected:
    explicit Scene4Script(const Scene4Part& part) : part_(part) {}
    // This part's drag pieces.
    virtual void make_item_draggable(engine::Object& item) = 0;
    virtual void make_payment_draggable(engine::Object& piece) = 0;

    template <class T> static void describe_script(engine::Reflect<T>& r) {
        describe_hand_over(r);
        describe_scene(r);
        for (const char* key : {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "bp", "bc", "bt"})
            r.finds(key, {"Button"});
        for (const char* walker : {"f1", "f2", "f3", "f4", "f5"}) r.finds(walker);
        shared_target_pieces_find(r, T::type_name.data(), {"t1", "t2", "t3"}, "ff3");
        outline_pieces_find(r, T::type_name.data(), {"m1", "m2"}, "draw");
        r.field("chr", &T::chr)
            .field("belt", &T::belt)
            .field("cal", &T::cal)
            .field("draw", &T::draw)
            .field("m1", &T::m1)
            .field("calp", &T::calp)
            .field("thank", &T::thank)
            .field("ttt", &T::ttt)
            .field("i", &T::i)
            .field("j", &T::j)
            .method("step0", &T::step0)
            .method("step88", &T::step88)
            .method("step1", &T::step1)
            .method("movei", &T::movei)
            .method("cali", &T::cali)
            .method("order", &T::order)
            .method("b1p", &T::b1p)
            .method("bpp", &T::bpp)
            .method("btp", &T::btp)
            .method("bcp", &T::bcp)
            .method("add", &T::add)
            .method("step2", &T::step2)
            .method("step3", &T::step3)
            .method("step4", &T::step4)
            .method("gonext", &T::gonext)
            .method("calo", &T::calo);
    }

  private:
    // The key for a code of the sequence, and the code to key now.
    static std::string key_name(int code);
    int code() const;
    void arm(const std::string& key);
    void disarm(const std::string& key);
    engine::Object& item() const;
    // The item at the till becomes a drag piece and its pulse runs again.
    void release_item();
    std::string& display() const;

    const Scene4Part& part_;
    int count = 0; // step88 calls so far
};

class s4 : public Scene4Script {
  public:
    static constexpr std::string_view type_name = "s4";
    static void describe(engine::Reflect<s4>& r) { describe_script(r); }
    static constexpr const Scene4Part& kPart = kScene4A;
    s4() : Scene4Script(kPart) {}

  protected:
    void make_item_draggable(engine::Object& item) override;
    void make_payment_draggable(engine::Object& piece) override;
};

class s44 : public Scene4Script {
  public:
    static constexpr std::string_view type_name = "s44";
    static void describe(engine::Reflect<s44>& r) { describe_script(r); }
    static constexpr const Scene4Part& kPart = kScene4B;
    s44() : Scene4Script(kPart) {}

  protected:
    void make_item_draggable(engine::Object& item) override;
    void make_payment_draggable(engine::Object& piece) override;
};

} // namespace game
