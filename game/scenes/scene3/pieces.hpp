// The pieces of scene 3: shared-target medicines that drop into the basket "sami" and are taken
// into "ff3" with a slide and a spin. They are counted; the second one sends the character on.
#pragma once

#include "engine/sprite.hpp"
#include "game/interaction/shared_target_piece.hpp"
#include "game/scenes/scene3/scene3.hpp"
#include "game/shared/game_manager.hpp"

namespace game {

template <class Controller> class Scene3Piece : public SharedTargetPiece {
  public:
    Scene3Piece() : SharedTargetPiece({Controller::type_name.data(), "ff3"}) {}

  protected:
    void before_match(engine::Object& piece) override { piece.require<engine::Sprite>().order = sort; }

    // The piece's rocking stays paused; the spin below replaces it anyway.
    void after_match(engine::Object& piece) override {
        settle_into_holder(piece, Controller::part.settle);

        auto& placed = GameManager::Instance().s3b;
        placed += 1;
        if (placed == 2) find(setup().controller).template require<Controller>().step2();
        piece.require<engine::Sprite>().order = sort;
    }
};

class s3_drag : public Scene3Piece<s3> {
  public:
    static constexpr std::string_view type_name = "s3_drag";
    static void describe(engine::Reflect<s3_drag>& r) { describe_piece(r); }
};

class s33_drag : public Scene3Piece<s33> {
  public:
    static constexpr std::string_view type_name = "s33_drag";
    static void describe(engine::Reflect<s33_drag>& r) { describe_piece(r); }
};

} // namespace game
