// The pieces of scene 1: outline pieces that go into the list ("draw"). The two on the list are
// counted; the second one closes the list, and "bill" sends the character off.
#pragma once

#include "game/interaction/outline_piece.hpp"
#include "game/scenes/scene1/scene1.hpp"
#include "game/shared/game_manager.hpp"

namespace game {

template <class Controller> class Scene1Piece : public OutlinePiece {
  public:
    Scene1Piece() : OutlinePiece({Controller::type_name.data(), true, "draw", 0}) {}

  protected:
    void matched(engine::Object& piece) override {
        auto& placed = GameManager::Instance().s1b;
        placed += 1;
        auto& controller = find(this->controller()).template require<Controller>();
        if (placed == 2) controller.step3();
        if (piece.name() == "bill") controller.step5();
    }
};

class s1_Drag : public Scene1Piece<s1> {
  public:
    static constexpr std::string_view type_name = "s1_Drag";
    static void describe(engine::Reflect<s1_Drag>& r) { describe_piece(r); }
};

class s11_Drag : public Scene1Piece<s11> {
  public:
    static constexpr std::string_view type_name = "s11_Drag";
    static void describe(engine::Reflect<s11_Drag>& r) { describe_piece(r); }
};

} // namespace game
