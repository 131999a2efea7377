// The pieces of scene 4: the item at the till goes onto "sami" and slides and spins into the
// holder "ff3", and the next item sets off; the two payment pieces go onto their outlines in the
// drawer, the first one opening the way for the second, the second closing the drawer.
#pragma once

#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/interaction/outline_piece.hpp"
#include "game/interaction/shared_target_piece.hpp"
#include "game/scenes/scene4/scene4.hpp"
#include "game/shared/game_manager.hpp"

namespace game {

// A bagged item is drawn at this order, under the holder's front.
inline constexpr int kBaggedOrder = 5;

template <class Controller> class Scene4Item : public SharedTargetPiece {
  public:
    Scene4Item() : SharedTargetPiece({Controller::kPart.controller, "ff3"}) {}

  protected:
    void before_match(engine::Object& piece) override {
        piece.require<engine::Sprite>().order = kBaggedOrder;
    }
    void after_removal(engine::Object& piece) override {
        if (Controller::kPart.bagged_item_untouchable) world().remove(piece.require<engine::BoxCollider>());
    }
    void after_match(engine::Object& piece) override {
        settle_into_holder(piece, Controller::kPart.bagged_at);
        // The next item sets off while this one is still sliding in.
        find(setup().controller).template require<Controller>().movei();
    }
};

// Self is the concrete class, which the first placement puts on "m2".
template <class Controller, class Self> class Scene4Payment : public OutlinePiece {
  public:
    Scene4Payment() : OutlinePiece({Controller::kPart.controller, true, nullptr, 0}) {}

  protected:
    void matched(engine::Object& piece) override {
        auto& placed = GameManager::Instance().s4b;
        placed += 1;
        if (placed == 1) {
            piece.transform().set_parent(&find("draw").transform());
            engine::Object& second = find("m2");
            second.add<Self>();
            second.add<ScaleBtnEffect>();
            return;
        }
        find(controller()).template require<Controller>().step2();
        GameManager::Instance().s4b = 0;
    }
};

class s4_drag : public Scene4Item<s4> {
  public:
    static constexpr std::string_view type_name = "s4_drag";
    static void describe(engine::Reflect<s4_drag>& r) { describe_piece(r); }
};

class s44_drag : public Scene4Item<s44> {
  public:
    static constexpr std::string_view type_name = "s44_drag";
    static void describe(engine::Reflect<s44_drag>& r) { describe_piece(r); }
};

class s4_drag2 : public Scene4Payment<s4, s4_drag2> {
  public:
    static constexpr std::string_view type_name = "s4_drag2";
    static void describe(engine::Reflect<s4_drag2>& r) { describe_piece(r); }
};

class s44_drag2 : public Scene4Payment<s44, s44_drag2> {
  public:
    static constexpr std::string_view type_name = "s44_drag2";
    static void describe(engine::Reflect<s44_drag2>& r) { describe_piece(r); }
};

} // namespace game
