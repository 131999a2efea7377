// The pieces of scene 2: shared-target medicines that drop into the basket "sami" and are taken
// into "ff3" with a slide and a spin. They are counted; the second one sends the character on,
// the third one sends it off.
#pragma once

#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "game/interaction/shared_target_piece.hpp"
#include "game/scenes/scene2/scene2.hpp"
#include "game/shared/game_manager.hpp"

namespace game {

template <class Controller> class Scene2Piece : public SharedTargetPiece {
  public:
    Scene2Piece() : SharedTargetPiece({Controller::type_name.data(), "ff3"}) {}

  protected:
    void before_match(engine::Object& piece) override { piece.require<engine::Sprite>().order = sort; }

    void after_match(engine::Object& piece) override {
        const Scene2Part& part = Controller::part;
        if (part.rock_on_after_match) world().tweens().resume(piece);
        // The spin replaces the rocking: the piece ends upright after one or two whole turns.
        settle_into_holder(piece, part.settle);

        auto& placed = GameManager::Instance().s2b;
        placed += 1;
        if (placed == 2) find(setup().controller).template require<Controller>().step2();
        if (placed == 3) find(setup().controller).template require<Controller>().step4();
        piece.require<engine::Sprite>().order = sort;
    }
};

class s2_drag : public Scene2Piece<s2> {
  public:
    static constexpr std::string_view type_name = "s2_drag";
    static void describe(engine::Reflect<s2_drag>& r) { describe_piece(r); }
};

class s22_drag : public Scene2Piece<s22> {
  public:
    static constexpr std::string_view type_name = "s22_drag";
    static void describe(engine::Reflect<s22_drag>& r) { describe_piece(r); }
};

} // namespace game
