// The pieces of scene 5 and the finale. The toys "t1" to "t3" drop into the backpack ("sami"),
// tumble down into its pocket ("fff") and bring in the next piece; the gift "t4" goes onto its
// outline, and the backpack itself onto the character's back, who carries it off.
#pragma once

#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "game/interaction/outline_piece.hpp"
#include "game/interaction/shared_target_piece.hpp"
#include "game/scenes/scene5/scene5.hpp"

#include <string>

namespace game {

template <class Controller> class ToyPiece : public SharedTargetPiece {
  public:
    ToyPiece() : SharedTargetPiece({Controller::type_name.data(), "fff"}) {}

  protected:
    void after_removal(engine::Object& piece) override {
        piece.require<engine::BoxCollider>().set_enabled(false);
    }
    // The toy keeps the held order, so it stays drawn above the backpack it fell into.
    void after_match(engine::Object& piece) override {
        settle_into_holder(piece, {0.f, -0.23f});
        find(setup().controller).template require<Controller>().move();
    }
};

// A backpack on the character's back is drawn at half size.
inline constexpr engine::Vec3 kCarriedScale{0.5f, 0.5f, 0};

template <class Controller> class PackPiece : public OutlinePiece {
  public:
    PackPiece() : OutlinePiece({Controller::type_name.data(), false, nullptr, 0}) {}

  protected:
    bool is_gift() const { return object().name() == "t4"; }
    int order_after_match(const engine::Object&) const override { return is_gift() ? 0 : 6; }

    void matched(engine::Object& piece) override {
        if (is_gift()) {
            find(controller()).template require<Controller>().step4();
            find("sami").template require<engine::BoxCollider>().set_enabled(false);
            return;
        }
        // The backpack stays in sight and its outline goes: it is on the character's back now.
        piece.require<engine::Sprite>().color = kShown;
        find(piece.name() + "a").template require<engine::Sprite>().color = kHidden;
        piece.transform().set_local_scale(kCarriedScale);
        // Its pocket, the toys in it and the gift are drawn in the backpack's own layers now.
        engine::Object& pocket = child(piece, 0);
        order(pocket, 8);
        order(child(piece, 2), 9);
        for (std::size_t k = 0; k < 3; ++k) order(child(pocket, k), 7);
        piece.transform().set_parent(&find("chr").transform());
        find(controller()).template require<Controller>().step5();
    }

  private:
    // A child that is not there stops the step like any missing object.
    static engine::Object& child(const engine::Object& parent, std::size_t index) {
        if (index >= parent.transform().child_count())
            throw engine::Missing(parent.name() + " has no child " + std::to_string(index));
        return parent.transform().child(index).object();
    }
    static void order(const engine::Object& o, int value) { o.require<engine::Sprite>().order = value; }
};

class s5_drag : public ToyPiece<s5> {
  public:
    static constexpr std::string_view type_name = "s5_drag";
    static void describe(engine::Reflect<s5_drag>& r) { describe_piece(r); }
};

class s55_drag : public ToyPiece<s55> {
  public:
    static constexpr std::string_view type_name = "s55_drag";
    static void describe(engine::Reflect<s55_drag>& r) { describe_piece(r); }
};

class s5_drag2 : public PackPiece<s5> {
  public:
    static constexpr std::string_view type_name = "s5_drag2";
    static void describe(engine::Reflect<s5_drag2>& r) { describe_piece(r); }
};

class s55_drag2 : public PackPiece<s55> {
  public:
    static constexpr std::string_view type_name = "s55_drag2";
    static void describe(engine::Reflect<s55_drag2>& r) { describe_piece(r); }
};

} // namespace game
